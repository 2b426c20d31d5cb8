// What the file-system object and its file and folder objects do to the disk: copy, move and
// delete files and folder trees (a name may end in wildcards), make folders. Failures raise the
// script errors the languages give them (53, 58, 70, 76).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Full names of what source names: itself, or the entries its last part's "*" and "?" match,
// files or folders as asked. A symbolic link counts as what it leads to.
std::vector<std::string> RuntimeMatches(std::string_view source, bool folders);

// A destination that ends in a separator is a folder the sources go into; otherwise, for a
// single source, it is the new name.
void RuntimeCopyFiles(std::string_view source, std::string_view destination, bool overwrite);
void RuntimeCopyFolders(std::string_view source, std::string_view destination, bool overwrite);
void RuntimeMoveFiles(std::string_view source, std::string_view destination);
void RuntimeMoveFolders(std::string_view source, std::string_view destination);
// Folder trees are deleted without following symbolic links; the root folder is refused.
void RuntimeDeleteFiles(std::string_view source);
void RuntimeDeleteFolders(std::string_view source);
// The new folder's full name; its parent must exist.
std::string RuntimeCreateFolder(std::string_view path);

}  // namespace quillon
