#include "core/dotnet/bridge/dotnet_wrapper_factory.h"

#include "core/base/exception.h"
#include "core/base/instance_slot.h"
#include "core/base/reflection/class_info.h"
#include "core/dotnet/bridge/native_class_info.h"
#include "core/dotnet/check_managed.h"
#include "core/dotnet/clr_host.h"
#include "core/scripting/class_handles.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

namespace {

constexpr std::string_view kBridgeAssembly = "QLManagedScriptHost";
constexpr std::string_view kFactoryType = "Quillon.ManagedScriptHost.NativeBridge.WrapperFactory";
constexpr std::string_view kNotAvailable = "Managed WrapperFactory object not available.";

TInstanceSlot<TWrapperFactory>& FactorySlot() {
  static TInstanceSlot<TWrapperFactory> slot;
  return slot;
}

std::shared_ptr<TWrapperFactory> NewWrapperFactory() {
  const auto host = CLRHost();
  // The hosting registration starts the runtime; a host without it gets the older one.
  if (!host->GetIsStarted()) host->Start("v2.0.50727", rtWorkstation, 0);
  const auto cache = CoreAssemblyCache();
  std::shared_ptr<_Assembly> assembly;
  cache->LoadAssembly(std::string(kBridgeAssembly), assembly);
  if (!assembly) throw Exception(std::string(kNotAvailable));
  TVariant instance;
  CheckManaged(assembly->CreateInstance(std::string(kFactoryType), instance));
  const auto managed = instance.VarType() == varDispatch ? Supports<IWrapperFactory>(instance.ToDispatch()) : nullptr;
  if (!managed) throw Exception(std::string(kNotAvailable));
  // The managed side gets a factory of descriptions of its own, so that it and this object
  // do not hold each other.
  CheckManaged(managed->SetClassInfoFactory(std::make_shared<TNativeClassInfoFactory>()));
  auto factory = std::make_shared<TWrapperFactory>(managed);
  cache->AddUnloadNotify(factory);
  return factory;
}

}  // namespace

HRESULT TNativeClassInfoFactory::GetNativeClassInfo(TClassHandle classHandle,
                                                    std::shared_ptr<INativeClassInfo>& value) {
  try {
    value = quillon::GetNativeClassInfo(classHandle);
    return S_OK;
  } catch (...) {
    value.reset();
    return E_UNEXPECTED;
  }
}

TWrapperFactory::~TWrapperFactory() {
  if (auto cache = CoreAssemblyCacheIfMade()) cache->RemoveUnloadNotify(this);
}

TVariant TWrapperFactory::WrapObject(const std::shared_ptr<IInterface>& object) {
  const auto dispatch = TDispatchWrapperRegistry::GetDispatchWrapper(object);
  const auto* native = dynamic_cast<const TObject*>(object.get());
  const TClassHandle handle = native ? TClassHandles::HandleOf(native->ClassType()) : 0;
  TVariant wrapper;
  CheckManaged(managedWrapperFactory_->CreateWrapper(dispatch, handle, wrapper));
  return wrapper;
}

void TWrapperFactory::NotifyUnloadPending() {
  // What it takes out goes here, outside the lock; the cache still holds this object while
  // telling it.
  FactorySlot().TakeIf(this);
}

std::shared_ptr<IDotNetWrapperFactory> WrapperFactory() { return FactorySlot().GetOrMake(NewWrapperFactory); }

void ReleaseWrapperFactory() {
  // Replace hands the factory back, so it is let go outside the lock.
  FactorySlot().Replace(nullptr);
}

}  // namespace quillon
