// The file and folder objects of the scripts' file-system object, and the collections a
// folder hands out of its files and subfolders. Each names its entry by full path and asks
// the disk afresh on every read.
#pragma once

#include <memory>
#include <string>

namespace quillon {

class IDispatch;

std::shared_ptr<IDispatch> CreateFileObject(std::string fullPath);
std::shared_ptr<IDispatch> CreateFolderObject(std::string fullPath);

}  // namespace quillon
