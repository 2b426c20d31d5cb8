// The property path under which a search reports the parameter values that the calling
// actions (Run Action List, Include Project) keep outside their published properties.
#pragma once

#include <string>

#include "core/base/names.h"

namespace quillon {

inline const std::string kParameterValuePath = "Parameter.Value";

// "Parameter" before the first "." and "Value" after it, ignoring case.
inline bool IsParameterValuePath(const std::string& path) {
  const std::size_t dot = path.find('.');
  return dot != std::string::npos && SameText(path.substr(0, dot), "Parameter") &&
         SameText(path.substr(dot + 1), "Value");
}

}  // namespace quillon
