/*
 * Keeps name/value pairs in the order they were added, found by a linear scan without regard to
 * case, and splits a Content-Disposition value into its type and file name. Get and Set go through
 * IndexOf and so act on the first match, while Add appends without looking.
 */
#include "libs/http/headers.h"

#include "core/base/names.h"

namespace quillon::http {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

int TNameValueList::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (SameText(entries_[i].Name, name)) return int(i);
  return -1;
}

std::string TNameValueList::Get(std::string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? std::string() : entries_[index].Value;
}

void TNameValueList::Set(std::string_view name, std::string_view value) {
  const int index = IndexOf(name);
  if (value.empty()) {
    // Only the first match goes; a later entry of the same name then becomes the one that look-ups
    // find.
    if (index >= 0) entries_.erase(entries_.begin() + index);
  } else if (index >= 0) {
    entries_[index].Value = value;
  } else {
    entries_.push_back({std::string(name), std::string(value)});
  }
}

void TNameValueList::Add(std::string_view name, std::string_view value) {
  entries_.push_back({std::string(name), std::string(value)});
}

TContentDisposition::TContentDisposition(std::string_view headerValue) {
  bool first = true;
  bool found = false;
  // The flag forces one pass even for an empty value. The part before the first semicolon is the
  // type; among the rest the first "filename" parameter wins.
  while (!headerValue.empty() || first) {
    const auto semicolon = headerValue.find(';');
    const std::string_view part = Trim(headerValue.substr(0, semicolon));
    headerValue = semicolon == std::string_view::npos ? std::string_view() : headerValue.substr(semicolon + 1);
    if (first) {
      disposition_ = part;
      first = false;
      continue;
    }
    const auto equals = part.find('=');
    if (!found && equals != std::string_view::npos && SameText(Trim(part.substr(0, equals)), "filename")) {
      std::string_view value = Trim(part.substr(equals + 1));
      // The length test keeps a lone quote from counting as both the opening and the closing one.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      fileName_ = value;
      found = true;
    }
  }
}

}  // namespace quillon::http
