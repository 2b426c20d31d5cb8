// The script object "@@@@@": every class registered for construction, by name, answering
// the class's own script object (its constructors and class methods).
#pragma once

#include <memory>

namespace quillon {

class IDispatch;

// One object for the process, made on first use; a class registered later is found when a
// script first names it.
std::shared_ptr<IDispatch> GetClassDispatchWrapper();

}  // namespace quillon
