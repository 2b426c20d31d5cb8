// A reference-counted builder that assembles long texts (logs, reports, found lines) in a
// buffer that doubles as it fills. Lengths count UTF-16 code units.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class TEncoding;

class IKWStringBuilder : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CF473103-DFBF-4AD5-80A5-E424CD008F4D}";

  // The capacity; setting it resizes the buffer (content beyond it is cut).
  virtual int GetBufferSize() const = 0;
  virtual void SetBufferSize(int size) = 0;
  // The characters in use; a value above the capacity is cut to the capacity.
  virtual int GetContentLength() const = 0;
  virtual void SetContentLength(int length) = 0;
  virtual void AddString(std::string_view text) = 0;
  // The text, then CR LF.
  virtual void AddLine(std::string_view text) = 0;
  virtual void AddChar(char16_t c) = 0;
  // Shrinks the buffer to the content and returns the content.
  virtual std::string AsString() = 0;
  // Empty content in a buffer of 1024 characters.
  virtual void Reset() = 0;
  virtual bool IsEmptyString() const = 0;
  // How many shared references hold the builder.
  virtual long GetMyRefCount() const = 0;
  // Shrinks the buffer as AsString does and creates or replaces the file with the content,
  // in UTF-16 LE when no encoding is given, with (or, in the second form, optionally without)
  // the encoding's byte-order mark. File errors raise EStreamError.
  virtual void SaveToFile(const std::string& fileName, const TEncoding* encoding = nullptr) = 0;
  virtual void SaveToFile(const std::string& fileName, bool writeBOM, const TEncoding* encoding) = 0;
};

// A new, empty builder with a buffer of 1024 characters.
std::shared_ptr<IKWStringBuilder> CreateStringBuilder();

}  // namespace quillon
