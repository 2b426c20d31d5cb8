// The keyed collection scripts create as "Scripting.Dictionary": items under unique keys of any
// scalar kind or an object, kept in the order they were added.
#pragma once

#include <memory>

namespace quillon {

class IDispatch;

std::shared_ptr<IDispatch> CreateDictionaryObject();

}  // namespace quillon
