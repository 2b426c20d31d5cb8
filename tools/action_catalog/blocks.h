// The blocks an action type holds besides properties and child actions (a file set and its
// pattern lists, parameter values, terms), each with the properties a project file can set.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillon {

class TClassInfo;
class TObject;
struct TCatalogueEntry;

struct TCatalogueBlock {
  std::string StoredName;
  const TClassInfo* Info = nullptr;
  std::shared_ptr<TObject> Fresh;
};

// The blocks a fresh object of the type holds, then those its notes name that a fresh object
// holds none of yet (a pattern, a parameter value), each once.
std::vector<TCatalogueBlock> BlocksOf(const TCatalogueEntry& entry);

}  // namespace quillon
