// Error information for callers that reach engine objects through automation: a failed call
// answers a result code and leaves a description of the failure for the calling thread.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// Result codes of automation calls; negative values are failures.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

struct TErrorInfo {
  std::string Description;
  std::string InterfaceId;  // the identity of the interface that failed, "{...}"
  std::string Source;
  std::string HelpFile;
};

// Leaves `info` for the current thread, replacing what was there.
void SetErrorInfo(TErrorInfo info);

// Takes the current thread's error information: answers false when there is none. The
// information is handed out once, as the caller that reads it owns it from then on.
bool GetErrorInfo(TErrorInfo& info);

}  // namespace quillon
