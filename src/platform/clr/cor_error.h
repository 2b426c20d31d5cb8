// Status codes of the hosted managed runtime that the engine acts on or raises itself; the
// general codes (E_FAIL, E_NOINTERFACE, Succeeded) are the automation layer's.
#pragma once

#include "platform/dispatch/dispatch.h"

namespace quillon {

// A call into an application domain that has been unloaded.
inline constexpr HRESULT COR_E_APPDOMAINUNLOADED = static_cast<HRESULT>(0x80131014u);
// A file or assembly that could not be found.
inline constexpr HRESULT COR_E_FILENOTFOUND = static_cast<HRESULT>(0x80070002u);
// A general failure of a managed call.
inline constexpr HRESULT COR_E_EXCEPTION = static_cast<HRESULT>(0x80131500u);

}  // namespace quillon
