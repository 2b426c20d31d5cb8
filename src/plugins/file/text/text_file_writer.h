// A text written into a replacement file piece by piece in the file's encoding: pieces the
// encoding keeps as they are go out unchanged, others are converted a block at a time, so a
// large text is never held twice. Characters the encoding cannot hold are refused as
// EncodeText refuses them, named by their place in the whole text.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

class TAtomicFile;
class TEncoding;

class TTextFileWriter {
 public:
  // With writeBOM the encoding's mark comes first.
  TTextFileWriter(TAtomicFile& file, const TEncoding& encoding, bool writeBOM);
  TTextFileWriter(const TTextFileWriter&) = delete;
  TTextFileWriter& operator=(const TTextFileWriter&) = delete;

  // Appends UTF-8 text.
  void Write(std::string_view utf8);
  // Writes out what is held back; the caller then commits the file.
  void Finish();

 private:
  void Emit(std::string_view bytes);
  void Convert(bool all);
  void Flush();

  TAtomicFile& file_;
  const TEncoding& encoding_;
  bool passThrough_;     // UTF-8: every byte goes out as it came
  bool asciiAsItIs_;     // ASCII pieces need no conversion
  std::string out_;      // bytes not yet written
  std::string pending_;  // text not yet converted
  std::size_t offset_ = 0;  // bytes of the text before pending_
};

// A rewrite whose replacement file is made only when the first text arrives, for rewrites that
// often change nothing: without a commit nothing is made, or what was made is removed. A
// failure to make or write the replacement is raised by Commit, where a rewrite of the whole
// text at the end would raise it; the text given after it is dropped.
class TLazyTextRewrite {
 public:
  TLazyTextRewrite(std::string fileName, const TEncoding& encoding, bool writeBOM);
  ~TLazyTextRewrite();
  TLazyTextRewrite(const TLazyTextRewrite&) = delete;
  TLazyTextRewrite& operator=(const TLazyTextRewrite&) = delete;

  void Write(std::string_view utf8);
  // Replaces the file with the text written (none at all makes an empty text).
  void Commit();

 private:
  void Open();

  std::string fileName_;
  const TEncoding& encoding_;
  bool writeBOM_;
  std::unique_ptr<TAtomicFile> file_;
  std::unique_ptr<TTextFileWriter> writer_;
  std::exception_ptr failure_;
};

// Replaces the file (or creates it) with the text that write hands the writer, in the encoding
// and through a temporary file beside it, as RewriteTextFile does with a whole text.
void RewriteTextFileInPieces(const std::string& fileName, const TEncoding& encoding, bool writeBOM,
                             const std::function<void(TTextFileWriter&)>& write);

}  // namespace quillon
