// The object scripts create as "Scripting.FileSystemObject": path arithmetic, file and folder
// objects, text streams, and copying, moving and deleting files and folder trees.
#pragma once

#include <memory>

namespace quillon {

class IDispatch;

std::shared_ptr<IDispatch> CreateFileSystemObject();

}  // namespace quillon
