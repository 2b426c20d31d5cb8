// The names of an image that its main tree could not keep: the tree Windows readers show
// (Joliet when the image has it, ISO 9660 otherwise) holds shorter, plainer names, and the
// image writer changes or leaves out those that do not fit; here they are found, so the user
// learns of each one. Rock Ridge, which Linux readers show, keeps every name as it was given.
#pragma once

#include <string>
#include <vector>

#include "plugins/cdburner/disc/image_directories.h"
#include "plugins/cdburner/disc/image_tree.h"

namespace quillon {

struct TNameChange {
  std::string Path;     // the image path as it was given, "\"-separated
  std::string Written;  // the name in the main tree; empty when the tree left the entry out
  bool Folder = false;  // a folder left out is reported alone, for all it holds
};

// The entries of the tree (imported ones excepted) whose name in the written main tree differs
// from their own: case counts in Joliet, not in ISO 9660, whose names are upper case by rule;
// version suffixes (";1") and the dot forced onto a name without one are not changes.
std::vector<TNameChange> FindNameChanges(const TImageTree& tree, const TImageDirectories& written, bool joliet);

}  // namespace quillon
