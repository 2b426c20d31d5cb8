// The script object "@@@" (and "TQConstants"): every registered script constant, by name in
// any letter case, read-only.
#pragma once

#include <memory>

namespace quillon {

class IDispatch;

// Answers the constants registered at the time; one snapshot is shared by every engine
// until the registered constants change.
std::shared_ptr<IDispatch> CreateConstantsWrapper();

}  // namespace quillon
