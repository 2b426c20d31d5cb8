// The tree the file-set tests walk, made in a temporary folder, and what they ask of it:
// file sets from the container, relative names of a list, and the same question put to find.
#pragma once

#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_part_interfaces.h"
#include "core/utils/as_other_user.h"
#include "core/utils/temp_folder.h"

namespace quillon::testing {

// Registers the file sets in an empty container for one test and empties it again.
class FileSetContainer {
 public:
  FileSetContainer() {
    TCoreIoC::ReleaseSingletons();
    RegisterCoreFileSets();
  }
  ~FileSetContainer() { TCoreIoC::ReleaseSingletons(); }
  FileSetContainer(const FileSetContainer&) = delete;
  FileSetContainer& operator=(const FileSetContainer&) = delete;
};

inline std::shared_ptr<TKWFileSetObject> NewFileSet(const std::string& base) {
  auto fileSet = std::dynamic_pointer_cast<TKWFileSetObject>(TCoreIoC::Resolve<IKWFileSet>());
  fileSet->SetBaseDirectory(base);
  return fileSet;
}

inline std::shared_ptr<IKWFileSetPattern> AddPattern(
    IKWFileSetPatternList& list, const std::string& item, bool recurse = false,
    TIncludedAttributes attributes = TIncludedAttributes::FilesAndDirectories) {
  auto pattern = list.AddFileSetPattern();
  pattern->SetItem(item);
  pattern->SetRecurse(recurse);
  pattern->SetIncludedAttributes(attributes);
  return pattern;
}

// The names below base, sorted.
inline std::vector<std::string> Relative(const std::vector<std::string>& names, const std::string& base) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    out.push_back(name.rfind(base + "/", 0) == 0 ? name.substr(base.size() + 1) : "!" + name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline std::vector<std::string> Names(TKWFileSetObject& fileSet) {
  std::vector<std::string> out;
  for (int i = 0; i < fileSet.GetCount(); ++i) out.push_back(fileSet.GetFileName(i));
  return out;
}

// Runs find with the arguments (after the base folder) and answers the paths it prints.
inline std::vector<std::string> Find(const std::string& base, const std::string& arguments) {
  const std::string command = "find '" + base + "' " + arguments + " 2>/dev/null";
  std::vector<std::string> out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char line[4096];
  while (::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    out.push_back(text);
  }
  ::pclose(pipe);
  return out;
}

// base/
//   a.txt a.bak Case.TXT .hidden.txt
//   sub/ b.txt b.bak  sub/deep/ d.txt
//   x/sub/ c.txt e.bak
//   src/ main.cpp  src/obj/ o.cpp
//   obj/ z.txt
//   .hid/ h.txt
inline void MakeTree(const TempFolder& folder) {
  for (const char* dir : {"sub/deep", "x/sub", "src/obj", "obj", ".hid"}) {
    std::filesystem::create_directories(folder / dir);
  }
  for (const char* file : {"a.txt", "a.bak", "Case.TXT", ".hidden.txt", "sub/b.txt", "sub/b.bak", "sub/deep/d.txt",
                           "x/sub/c.txt", "x/sub/e.bak", "src/main.cpp", "src/obj/o.cpp", "obj/z.txt", ".hid/h.txt"}) {
    folder.Write(file, file);
  }
}

}  // namespace quillon::testing
