/*
 * Gives native code one service for wrapping objects and registering script names, and passes each
 * request on to the static wrapper registry. Wrapping calls return the script object inside a
 * variant. Enum and set registration are worked out here, as a series of single constants.
 * RegisterCoreScriptingService has to run before CoreScriptingService can resolve the service from
 * the container.
 */
#include "core/scripting/core_scripting_service.h"

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

namespace {

TVariant AsVariant(std::shared_ptr<IDispatch> script) {
  return TVariant::FromDispatch(std::shared_ptr<IInterface>(std::move(script)));
}

// Holds no state: every registration lives in the wrapper registry's tables.
class TCoreScriptingService : public ICoreScriptingService {
 public:
  TVariant GetDispatchWrapper(const std::shared_ptr<IInterface>& object, bool ownsObject) override {
    return AsVariant(TDispatchWrapperRegistry::GetDispatchWrapper(object, ownsObject));
  }
  TVariant GetDispatchWrapper2(const std::shared_ptr<IInterface>& object, bool ownsObject) override {
    return AsVariant(TDispatchWrapperRegistry::GetDispatchWrapper2(object, false, ownsObject));
  }
  TVariant GetDispatchWrapper3(const std::shared_ptr<IInterface>& object, bool ownsObject) override {
    return AsVariant(TDispatchWrapperRegistry::GetDispatchWrapper3(object, false, ownsObject));
  }
  std::shared_ptr<IInterface> ObjectFromVar(const TVariant& value) override {
    return TDispatchWrapperRegistry::ObjectFromVar(value);
  }
  void RegisterConstant(const std::string& name, const TVariant& value) override {
    TDispatchWrapperRegistry::RegisterConstant(name, value);
  }
  // Values are positions in the type, so the third member's name becomes a constant of 2.
  void RegisterEnumConstants(const TEnumTypeInfo& type) override {
    for (int i = 0; i < type.Count(); ++i) RegisterConstant(type.NameOf(i), TVariant(int32_t(i)));
  }
  void RegisterSetConstants(const TEnumTypeInfo& type) override {
    for (int i = 0; i < type.Count(); ++i) {
      // The member at position 3 gives 8, so scripts can combine members by adding or or-ing them.
      // The shift is done unsigned so that position 31 reaches the top bit, which reads as
      // -2147483648 once signed.
      RegisterConstant(type.NameOf(i), TVariant(int32_t(uint32_t(1) << (i % 32))));
    }
  }
  void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias) override {
    TDispatchWrapperRegistry::RegisterMethod(cls, methodName, alias);
  }
  // Differs from RegisterScriptFunction in what the script gets back: the wrapper discards a
  // procedure's result and answers null, while a function's result is handed over.
  void RegisterScriptProc(const TClassInfo& cls, const std::string& methodName, const std::string& alias) override {
    TDispatchWrapperRegistry::RegisterScriptProc(cls, methodName, alias);
  }
  void RegisterScriptFunction(const TClassInfo& cls, const std::string& methodName,
                              const std::string& alias) override {
    TDispatchWrapperRegistry::RegisterScriptFunction(cls, methodName, alias);
  }
  void RegisterGlobalWrapper(const TClassInfo& cls) override { TDispatchWrapperRegistry::RegisterGlobalWrapper(cls); }
  void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) override {
    TDispatchWrapperRegistry::RegisterGlobalObject(name, object);
  }
  // This overload needs no reflected method: the callable itself is stored and later receives the
  // object and the script's arguments.
  void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                      TScriptMethod method) override {
    TDispatchWrapperRegistry::RegisterMethod(cls, methodName, alias, std::move(method));
  }
};

}  // namespace

std::shared_ptr<ICoreScriptingService> CoreScriptingService() { return TCoreIoC::Resolve<ICoreScriptingService>(); }

void RegisterCoreScriptingService() {
  // Registered as a singleton, so every resolve shares one object.
  TCoreIoCRegister::RegisterType<ICoreScriptingService, TCoreScriptingService>(true);
}

}  // namespace quillon
