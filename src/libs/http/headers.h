// Name/value lists (headers, parameters, URL segments) looked up without regard to case, and
// the parsed Content-Disposition header of a response.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon::http {

// Ordered entries; a name may repeat (response headers), look-ups find the first.
class TNameValueList {
 public:
  struct Entry {
    std::string Name;
    std::string Value;
    bool operator==(const Entry&) const = default;
  };

  int Count() const { return int(entries_.size()); }
  const Entry& operator[](int index) const { return entries_.at(index); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // The first matching entry's value, empty when there is none.
  std::string Get(std::string_view name) const;
  int IndexOf(std::string_view name) const;
  // Replaces the first matching entry's value or appends an entry; an empty value removes the
  // first matching entry instead.
  void Set(std::string_view name, std::string_view value);
  // Appends an entry even when the name is there already.
  void Add(std::string_view name, std::string_view value);
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

class IContentDisposition : public IInterface {
 public:
  static constexpr std::string_view IID = "{BC849CF0-F39F-4258-9964-C6A48FC9F0C2}";
  virtual std::string GetDispositionType() const = 0;
  virtual std::string GetFileName() const = 0;
};

// Parsed from a header value such as: attachment; filename="report.pdf"
class TContentDisposition : public IContentDisposition {
 public:
  explicit TContentDisposition(std::string_view headerValue);
  std::string GetDispositionType() const override { return disposition_; }
  std::string GetFileName() const override { return fileName_; }

 private:
  std::string disposition_;
  std::string fileName_;
};

}  // namespace quillon::http
