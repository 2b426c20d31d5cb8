// The methods registered by name for a class, as the class descriptions for managed code read
// them. The tables behind them belong to the script object model (dispatch_wrapper_data.cpp).
#pragma once

#include <memory>
#include <vector>

namespace quillon {

class TClassInfo;
struct TMemberData;

// For the class and its ancestors, the class's own first, each script name once.
std::vector<std::shared_ptr<const TMemberData>> GetRegisteredMethodsForClass(const TClassInfo& cls);

}  // namespace quillon
