// The loader's list of packages: "file=description" lines, each with the handle of its loaded
// library (0 while not loaded). Lines are found by the text before "=", letter case ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shared_library.h"

namespace quillon {

class TPackageList {
 public:
  int Count() const { return int(lines_.size()); }
  const std::string& Line(int index) const { return lines_.at(std::size_t(index)).Text; }
  // The text before the first "=", the whole line when it has none.
  std::string Name(int index) const;
  // The text after the first "=", empty when it has none.
  std::string Description(int index) const;
  int Add(const std::string& line);
  void Delete(int index);
  void Clear() { lines_.clear(); }

  // The first line of that name (before any "="); -1 when none.
  int PackageIndex(std::string_view name) const;
  // A line of that name exists and, with checkLoaded, holds a handle.
  bool PackageInList(std::string_view name, bool checkLoaded) const;
  void RemovePackage(std::string_view name);
  TModuleHandle GetHModules(int index) const { return lines_.at(std::size_t(index)).Handle; }
  void SetHModules(int index, TModuleHandle handle) { lines_.at(std::size_t(index)).Handle = handle; }
  // Appends the parts between semicolons, empty ones included, and the rest after the last
  // semicolon when it is not empty.
  void LoadFromCommaDelimitedList(std::string_view text);

 private:
  struct TEntry {
    std::string Text;
    TModuleHandle Handle = 0;
  };
  std::vector<TEntry> lines_;
};

}  // namespace quillon
