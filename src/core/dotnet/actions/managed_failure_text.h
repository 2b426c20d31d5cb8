// How a failure of managed code reads when it is raised on: the message, then the managed
// source and, when there is one, the stack trace, each on a line of its own.
#pragma once

#include <string>

#include "platform/clr/clr_exception.h"

namespace quillon {

inline std::string WithManagedDetail(const std::string& prefix, const ECLRException& e) {
  std::string text = prefix + e.Message() + "\r\nSource : " + e.Source() + "\r\n";
  if (!e.StackTrace().empty()) text += "StackTrace : " + e.StackTrace();
  return text;
}

}  // namespace quillon
