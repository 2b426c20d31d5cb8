/*
 * Keeps package lines in the order they were added and finds them by a linear search on the name
 * part. PackageInList and RemovePackage both go through PackageIndex, so with duplicate names they
 * see the first line only.
 */
#include "core/utils/package_list.h"

#include "core/base/names.h"

namespace quillon {
namespace {

std::string_view NameOf(std::string_view line) { return line.substr(0, line.find('=')); }

}  // namespace

std::string TPackageList::Name(int index) const { return std::string(NameOf(Line(index))); }

std::string TPackageList::Description(int index) const {
  const std::string& line = Line(index);
  const auto equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

int TPackageList::Add(const std::string& line) {
  // A new line starts with handle 0, which PackageInList reads as not loaded.
  lines_.push_back({line, 0});
  return Count() - 1;
}

// The index must be below Count(), since erase does not check it. Later lines move down by one.
void TPackageList::Delete(int index) { lines_.erase(lines_.begin() + index); }

int TPackageList::PackageIndex(std::string_view name) const {
  // A whole "file=description" line may be passed, as its description is cut off first.
  const std::string_view wanted = NameOf(name);
  for (int i = 0; i < Count(); ++i) {
    if (SameText(NameOf(Line(i)), wanted)) return i;
  }
  return -1;
}

bool TPackageList::PackageInList(std::string_view name, bool checkLoaded) const {
  const int index = PackageIndex(name);
  return index >= 0 && (!checkLoaded || GetHModules(index) != 0);
}

void TPackageList::RemovePackage(std::string_view name) {
  const int index = PackageIndex(name);
  if (index >= 0) Delete(index);
}

// "a;;b;" adds "a", "" and "b": after the last semicolon start equals the text's size, so nothing
// follows.
void TPackageList::LoadFromCommaDelimitedList(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos;
       semicolon = text.find(';', start)) {
    Add(std::string(text.substr(start, semicolon - start)));
    start = semicolon + 1;
  }
  if (start < text.size()) Add(std::string(text.substr(start)));
}

}  // namespace quillon
