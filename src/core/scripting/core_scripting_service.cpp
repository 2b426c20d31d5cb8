#include "core/scripting/core_scripting_service.h"

#include "core/base/reflection/class_info.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/dispatch_wrapper.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

namespace {

// Holds no state: every registration lives in the wrapper registry's tables.
class TCoreScriptingService : public ICoreScriptingService {
 public:
  TVariant GetDispatchWrapper(const std::shared_ptr<IInterface>& object, bool ownsObject) override {
    if (Supports<IDispatch>(object)) return TVariant::FromDispatch(object);
    return GetDispatchWrapper2(object, ownsObject);
  }

  TVariant GetDispatchWrapper2(const std::shared_ptr<IInterface>& object, bool ownsObject) override {
    auto* native = dynamic_cast<TObject*>(object.get());
    if (!native) return TVariant::FromDispatch(nullptr);
    return TVariant::FromDispatch(std::make_shared<TDispatchWrapper>(object, *native, ownsObject));
  }

  std::shared_ptr<IInterface> ObjectFromVar(const TVariant& value) override {
    if (value.VarType() != varDispatch) return nullptr;
    auto wrapper = Supports<IDispatchWrapper>(value.ToDispatch());
    return wrapper ? wrapper->GetObject() : nullptr;
  }

  void RegisterConstant(const std::string& name, const TVariant& value) override {
    TDispatchWrapperRegistry::RegisterConstant(name, value);
  }

  void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                      TScriptMethod method) override {
    TDispatchWrapperRegistry::RegisterMethod(cls, methodName, alias, std::move(method));
  }

  void RegisterGlobalWrapper(const TClassInfo& cls) override { TDispatchWrapperRegistry::RegisterGlobalWrapper(cls); }
};

}  // namespace

std::shared_ptr<ICoreScriptingService> CoreScriptingService() { return TCoreIoC::Resolve<ICoreScriptingService>(); }

void RegisterCoreScriptingService() {
  TCoreIoCRegister::RegisterType<ICoreScriptingService, TCoreScriptingService>(true);
}

}  // namespace quillon
