/*
 * Builds and searches a tree of folders and files whose root is a nameless folder. Paths are
 * trimmed of outer backslashes, then AddChild splits off the last name, looks the parent up
 * through FolderAt and Find, and links the new node. The public Add methods all go through
 * AddChild, so the same name, parent and duplicate checks hold for imported entries as for new
 * ones. Parents must be added before what they hold.
 */
#include "plugins/cdburner/disc/image_tree.h"

#include "core/base/names.h"
#include "plugins/cdburner/disc/disc_error.h"

namespace quillon {

namespace {

// Trims both ends, so "\a\b\" and "a\b" name the same entry and "\" becomes the empty path of the
// root.
std::string_view WithoutLeadingSlash(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

// The parent part and the last name of a path without its leading "\".
void Split(std::string_view path, std::string_view& parent, std::string_view& name) {
  // "a\b\c" gives the parent "a\b" and the name "c"; a bare "c" gives an empty parent, which
  // FolderAt resolves to the root.
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) {
    parent = {};
    name = path;
  } else {
    parent = path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

bool ValidName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

TImageTree::TImageTree() : root_(std::make_unique<TNode>()) { root_->Folder = true; }

const TImageTree::TNode* TImageTree::Find(std::string_view imagePath) const {
  std::string_view rest = WithoutLeadingSlash(imagePath);
  const TNode* node = root_.get();
  while (!rest.empty()) {
    const std::size_t slash = rest.find('\\');
    const std::string_view name = rest.substr(0, slash);
    // A path that goes on below a file counts as absent.
    if (!node->Folder) return nullptr;
    const auto it = node->ByFoldedName.find(LowerAscii(name));
    if (it == node->ByFoldedName.end()) return nullptr;
    node = it->second;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return node;
}

TImageTree::TNode* TImageTree::FolderAt(std::string_view imagePath) {
  const TNode* node = Find(imagePath);
  if (!node || !node->Folder) return nullptr;
  return const_cast<TNode*>(node);
}

TImageTree::TNode& TImageTree::AddChild(std::string_view imagePath, bool folder) {
  std::string_view parentPath;
  std::string_view name;
  Split(WithoutLeadingSlash(imagePath), parentPath, name);
  // The root's own path leaves an empty name and is refused here, so the root cannot be added
  // again.
  if (!ValidName(name)) {
    throw EDiscError(kDiscErrorInvalidParameter, "Invalid name in image path \"" + std::string(imagePath) + "\"");
  }
  TNode* parent = FolderAt(parentPath);
  if (!parent) {
    throw EDiscError(kDiscErrorInvalidParameter,
                     "The image has no folder \"\\" + std::string(parentPath) + "\" for \"" + std::string(name) + "\"");
  }
  std::string folded = LowerAscii(name);
  if (parent->ByFoldedName.count(folded)) {
    throw EDiscError(kDiscErrorDuplicateName,
                     "The name \"" + std::string(name) + "\" is already in the image folder \"\\" +
                         std::string(parentPath) + "\"");
  }
  auto child = std::make_unique<TNode>();
  child->Name = std::string(name);
  child->Folder = folder;
  TNode& made = *child;
  // The map points at the node itself, which stays put when Children grows, since only the owning
  // pointers move.
  parent->ByFoldedName.emplace(std::move(folded), &made);
  parent->Children.push_back(std::move(child));
  return made;
}

void TImageTree::AddFolder(std::string_view imagePath) { AddChild(imagePath, true); }

void TImageTree::AddFile(std::string_view imagePath, const TImageFile& file) {
  AddChild(imagePath, false).File = file;
  // Counted after AddChild, so a refused file is not; imported files never are.
  ++files_;
}

void TImageTree::AddImported(std::string_view imagePath, bool folder) { AddChild(imagePath, folder).Imported = true; }

bool TImageTree::RootHas(std::string_view name) const { return root_->ByFoldedName.count(LowerAscii(name)) != 0; }

}  // namespace quillon
