// The image pack over GraphicsMagick and TurboJPEG, built as a module the file package opens
// on its first image action.
#include <turbojpeg.h>

#include <Magick++.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "plugins/file/images/exif_orientation.h"
#include "plugins/file/images/image_pack.h"

namespace quillon {
namespace {

// The stored resample filters and the library's nearest ones. Filters the library lacks take
// the one closest in kind: "None", "Nearest" and the two projections pick pixels; "Bell" is a
// quadratic, "BSpline" the cubic B-spline; the linear family is the triangle.
const MagickLib::FilterTypes kFilters[kResampleFilterCount] = {
    MagickLib::PointFilter,      // rfNone
    MagickLib::TriangleFilter,   // rfTriangle
    MagickLib::HermiteFilter,    // rfHermite
    MagickLib::QuadraticFilter,  // rfBell
    MagickLib::CubicFilter,      // rfBSpline
    MagickLib::LanczosFilter,    // rfLanczos3
    MagickLib::MitchellFilter,   // rfMitchell
    MagickLib::PointFilter,      // rfNearest
    MagickLib::TriangleFilter,   // rfLinear
    MagickLib::TriangleFilter,   // rfFastLinear
    MagickLib::TriangleFilter,   // rfBilinear
    MagickLib::CatromFilter,     // rfBicubic
    MagickLib::BoxFilter,        // rfProjectBW
    MagickLib::BoxFilter,        // rfProjectWB
};

// The library reports through exceptions only: its own handlers would print.
void Silent(const MagickLib::ExceptionType, const char*, const char*) {}

[[noreturn]] void Raise(const std::exception& e) { throw std::runtime_error(e.what()); }

class TGraphicsImage : public IPackImage {
 public:
  explicit TGraphicsImage(const std::string& path) {
    try {
      // Warnings are raised while reading, so a damaged file is seen; later steps keep quiet.
      image_.quiet(false);
      image_.read(path);
    } catch (const Magick::WarningCorruptImage& e) {
      // A damaged file (a truncated JPEG, say) still decodes, its missing part filled in grey:
      // saved, it would pass for the image.
      Raise(e);
    } catch (const Magick::Warning&) {
      // Any other warning leaves a readable image.
    } catch (const std::exception& e) {
      Raise(e);
    }
    image_.quiet(true);
    if (!image_.isValid() || image_.columns() == 0) throw std::runtime_error("No image read from " + path);
  }

  int Width() const override { return int(image_.columns()); }
  int Height() const override { return int(image_.rows()); }

  void Flip(bool horizontal) override {
    Guard([&] { horizontal ? image_.flop() : image_.flip(); });
  }

  void Rotate(double counterClockwise) override {
    // The one place where the pack's counter-clockwise angles meet the library's clockwise ones.
    Guard([&] { image_.rotate(-counterClockwise); });
  }

  void Resample(int width, int height, int filter) override {
    const double w = image_.columns();
    const double h = image_.rows();
    if (width < 0 && height < 0) return;
    if (height < 0) height = int(h * width / w + 0.5);
    if (width < 0) width = int(w * height / h + 0.5);
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    Magick::Geometry size{unsigned(width), unsigned(height)};
    size.aspect(true);  // exactly this size
    const int index = filter >= 0 && filter < kResampleFilterCount ? filter : 10;
    Guard([&] { image_.resize(size, kFilters[index]); });
  }

  void ResetOrientation() override {
    Guard([&] { image_.orientation(MagickLib::TopLeftOrientation); });
    Magick::Blob exif;
    try {
      exif = image_.profile("EXIF");
    } catch (const std::exception&) {
      return;  // the library raises for an image without an EXIF block
    }
    if (exif.length() == 0) return;
    std::string block(static_cast<const char*>(exif.data()), exif.length());
    if (!PatchExifBlockOrientation(block, 1)) return;
    Guard([&] { image_.profile("EXIF", Magick::Blob(block.data(), block.size())); });
  }

  void Save(const std::string& path, const std::string& format) override {
    Guard([&] { image_.write(format.empty() ? path : format + ":" + path); });
  }

 private:
  template <class F>
  void Guard(F&& f) {
    try {
      f();
    } catch (const Magick::Warning&) {
    } catch (const std::exception& e) {
      Raise(e);
    }
  }

  Magick::Image image_;
};

class TGraphicsPack : public IImagePack {
 public:
  std::unique_ptr<IPackImage> Load(const std::string& path) override {
    return std::make_unique<TGraphicsImage>(path);
  }

  std::string LosslessTransform(std::string_view jpeg, TLosslessTransform transform) override {
    tjhandle handle = tjInitTransform();
    if (!handle) throw std::runtime_error(tjGetErrorStr2(nullptr));
    tjtransform how{};
    how.op = Operation(transform);
    how.options = TJXOPT_TRIM;  // every marker is copied unless told otherwise
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int failed = tjTransform(handle, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), 1, &out,
                                   &outSize, &how, 0);
    std::string message = failed ? tjGetErrorStr2(handle) : "";
    std::string result;
    if (!failed) result.assign(reinterpret_cast<const char*>(out), outSize);
    tjFree(out);
    tjDestroy(handle);
    if (failed) throw std::runtime_error(message);
    return result;
  }

 private:
  static int Operation(TLosslessTransform transform) {
    switch (transform) {
      case TLosslessTransform::HorizFlip: return TJXOP_HFLIP;
      case TLosslessTransform::VertFlip: return TJXOP_VFLIP;
      case TLosslessTransform::Transpose: return TJXOP_TRANSPOSE;
      case TLosslessTransform::Transverse: return TJXOP_TRANSVERSE;
      case TLosslessTransform::Rotate90: return TJXOP_ROT90;
      case TLosslessTransform::Rotate180: return TJXOP_ROT180;
      case TLosslessTransform::Rotate270: return TJXOP_ROT270;
    }
    return TJXOP_NONE;
  }
};

}  // namespace
}  // namespace quillon

extern "C" __attribute__((visibility("default"))) quillon::IImagePack* QuillonImagePack() {
  static std::once_flag started;
  static quillon::TGraphicsPack pack;
  std::call_once(started, [] {
    Magick::InitializeMagick(nullptr);
    MagickLib::SetErrorHandler(quillon::Silent);
    MagickLib::SetWarningHandler(quillon::Silent);
  });
  return &pack;
}
