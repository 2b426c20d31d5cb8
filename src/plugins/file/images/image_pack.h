// The image library behind the image actions: decoding, turning, resampling and encoding
// images, and turning JPEG data without decoding it. It lives in a module of its own, opened
// on the first image action: every run loads the file package and few handle images, and the
// libraries behind it would add several times the package's start-up budget to every run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// The resample filters by their stored ordinals (TResampleFilter).
inline constexpr int kResampleFilterCount = 14;

// The lossless JPEG transforms; rotations are clockwise.
enum class TLosslessTransform { HorizFlip, VertFlip, Transpose, Transverse, Rotate90, Rotate180, Rotate270 };

// One decoded image. Failures raise std::runtime_error with the library's message; so does an
// input the decoder reports as damaged, which is never handed out half read.
class IPackImage {
 public:
  virtual ~IPackImage() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Horizontal: left to right; else top to bottom.
  virtual void Flip(bool horizontal) = 0;
  // Turns by the angle in degrees counter-clockwise.
  virtual void Rotate(double counterClockwise) = 0;
  // -1 for one side: it follows from the other at the same aspect ratio. filter is a
  // TResampleFilter ordinal.
  virtual void Resample(int width, int height, int filter) = 0;
  // Marks the pixels as upright: the orientation kept beside them (the format's own tag and
  // the EXIF block's) says 1 in whatever format the image is then saved in.
  virtual void ResetOrientation() = 0;
  // Encodes to path in the format named ("PNG", "JPEG", ...; empty: by the path's extension,
  // else the format the image was read in).
  virtual void Save(const std::string& path, const std::string& format) = 0;
};

class IImagePack {
 public:
  virtual ~IImagePack() = default;
  // Decodes the first image of the file; raises with the library's message.
  virtual std::unique_ptr<IPackImage> Load(const std::string& path) = 0;
  // The JPEG data turned without decoding: every marker copied, partial edge blocks dropped.
  // Raises with the library's message.
  virtual std::string LosslessTransform(std::string_view jpeg, TLosslessTransform transform) = 0;
};

// The module's one entry: the pack, started on the first call.
extern "C" using TQuillonImagePackEntry = IImagePack* (*)();
inline constexpr const char* kImagePackEntry = "QuillonImagePack";
inline constexpr const char* kImagePackModule = "kwfile_images.so";

// The pack, its module opened on the first call from the folder set below, else from the
// folder of the file package itself. Raises EImagePackError when it cannot be opened.
IImagePack& ImagePack();
// Where the module is looked for; tests and benchmarks built apart from it set it.
void SetImagePackFolder(const std::string& folder);

}  // namespace quillon
