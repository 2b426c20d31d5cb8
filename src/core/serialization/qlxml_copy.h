// Deep copies of object trees through the compact XML format: what a file would give back,
// made in memory.
#pragma once

#include <memory>

namespace quillon {

class ISerializable;

// A new object of source's class under root, with source's properties, custom properties, IDs
// and children. Objects of the source without an ID get one. Raises when the source cannot be
// written or read back whole: a caller never receives part of a copy.
std::shared_ptr<ISerializable> CopyQLXMLObject(const std::shared_ptr<ISerializable>& source,
                                               const std::shared_ptr<ISerializable>& root);

}  // namespace quillon
