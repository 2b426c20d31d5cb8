// The folders and files of an image, kept by name as the image rules want them: a name is
// unique in its folder without regard to case, a folder is made only inside an existing one,
// and finding a path costs one hash lookup a level, so large trees build in linear time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plugins/cdburner/disc/disc_image.h"

namespace quillon {

class TImageTree {
 public:
  struct TNode {
    std::string Name;
    bool Folder = false;
    // Read from a medium's last session: in the image already, so it is not added again.
    bool Imported = false;
    TImageFile File;
    std::vector<std::unique_ptr<TNode>> Children;  // in the order they were added
    std::unordered_map<std::string, TNode*> ByFoldedName;
  };

  TImageTree();

  const TNode& Root() const { return *root_; }
  // The folder or file at the "\"-separated path ("" or "\" is the root); null when absent.
  const TNode* Find(std::string_view imagePath) const;
  // Both raise EDiscError as IDiscImage describes.
  void AddFolder(std::string_view imagePath);
  void AddFile(std::string_view imagePath, const TImageFile& file);
  // A name of an imported session, which new names must not repeat.
  void AddImported(std::string_view imagePath, bool folder);
  // Whether the root holds a name, compared without case.
  bool RootHas(std::string_view name) const;

  int64_t FileCount() const { return files_; }

 private:
  TNode& AddChild(std::string_view imagePath, bool folder);
  TNode* FolderAt(std::string_view imagePath);

  std::unique_ptr<TNode> root_;
  int64_t files_ = 0;
};

}  // namespace quillon
