/*
 * Sorts a failed status by how much error information the thread offers, and raises the exception
 * that carries the most of it.
 */
#include "core/dotnet/check_managed.h"

#include <memory>

#include "core/base/error_info_object.h"
#include "core/dotnet/assembly_cache.h"
#include "platform/clr/clr_exception.h"
#include "platform/clr/cor_error.h"

namespace quillon {

void CheckManaged(HRESULT status) {
  if (Succeeded(status)) return;
  TErrorInfo info;
  std::shared_ptr<IInterface> errorObject;
  if (!GetErrorInfo(info, errorObject)) throw EOleException({}, status, {});
  if (!Supports<_Exception>(errorObject)) throw EOleException(info.Description, status, info.Source);
  if (status == COR_E_APPDOMAINUNLOADED) {
    try {
      // Asks for the cache only if it was made, so that reporting a failure does not create one.
      if (auto cache = CoreAssemblyCacheIfMade()) cache->Clear();
    } catch (...) {
      // The failure being raised tells more than a failure to forget the domain.
    }
  }
  throw ECLRException::CreateEx(info, errorObject);
}

}  // namespace quillon
