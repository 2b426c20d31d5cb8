// Hands native objects to managed code: the process-wide factory loads the managed wrapper
// factory into the assembly cache's domain and wraps an object's dispatch interface with it.
// It lives until the domain unloads; the next use then builds a new one in the new domain.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/variant.h"
#include "core/dotnet/assembly_cache.h"
#include "platform/clr/native_bridge_interfaces.h"

namespace quillon {

class IDotNetWrapperFactory : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F427B2B4-4CC0-43AB-82D9-EDED0AE9F87F}";
  // The managed wrapper of the object (its own dispatch interface, else a script object over it).
  virtual TVariant WrapObject(const std::shared_ptr<IInterface>& object) = 0;
};

// What managed code asks back for: class descriptions by handle, failures as E_UNEXPECTED.
class TNativeClassInfoFactory final : public INativeClassInfoFactory {
 public:
  HRESULT GetNativeClassInfo(TClassHandle classHandle, std::shared_ptr<INativeClassInfo>& value) override;
};

class TWrapperFactory final : public IDotNetWrapperFactory, public IAppDomainUnloadNotify {
 public:
  explicit TWrapperFactory(std::shared_ptr<IWrapperFactory> managedWrapperFactory)
      : managedWrapperFactory_(std::move(managedWrapperFactory)) {}
  // Leaves the cache's listeners.
  ~TWrapperFactory() override;

  TVariant WrapObject(const std::shared_ptr<IInterface>& object) override;
  // Drops the process-wide factory.
  void NotifyUnloadPending() override;

 private:
  const std::shared_ptr<IWrapperFactory> managedWrapperFactory_;
};

// The process-wide factory, made on the first call after the previous one was dropped: starts
// the runtime ("v2.0.50727", workstation) when nothing runs yet, loads "QLManagedScriptHost"
// and makes its wrapper factory. Raises "Managed WrapperFactory object not available." when
// the assembly gives none, and the assembly cache's exception when loading fails.
std::shared_ptr<IDotNetWrapperFactory> WrapperFactory();
// Drops the process-wide factory; it dies with its last user.
void ReleaseWrapperFactory();

}  // namespace quillon
