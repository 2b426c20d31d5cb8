// The front of the script object model's registrations: it registers constants, methods,
// script procedures and functions, classes, wrapper classes, indexed properties, global
// objects and global wrapper classes, and hands out script objects for native objects.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/variant.h"
#include "core/scripting/dispatch_wrapper_data.h"

namespace quillon {

class TDispatchWrapperRegistry {
 public:
  TDispatchWrapperRegistry() = delete;

  // The last registration of a name wins.
  static void RegisterConstant(const std::string& name, const TVariant& value);
  // In registration order.
  static std::vector<std::pair<std::string, TVariant>> Constants();
  // The first registration of a name wins; names differ by case.
  static void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object);
  static std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> GlobalObjects();
  // Each class once, in registration order; its public and published methods are listed.
  static void RegisterGlobalWrapper(const TClassInfo& cls);
  static std::vector<const TClassInfo*> GlobalWrappers();
  static void RegisterIndexedPropertyAccessor(const TClassInfo& cls, const std::string& name,
                                              TIndexedPropertyAccessorClass accessorClass);
  static void RegisterWrapper(const TClassInfo& cls, TDispatchWrapperClass wrapperClass);

  // A reflected method of cls (or an ancestor) under alias, or its name when alias is empty;
  // the first registration of a script name wins. Raises "No RTTI for class " or "No RTTI
  // for method : ".
  static void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias);
  // A method taking its arguments as one array (a procedure, or a function returning a variant).
  static void RegisterScriptProc(const TClassInfo& cls, const std::string& methodName, const std::string& alias);
  static void RegisterScriptFunction(const TClassInfo& cls, const std::string& methodName, const std::string& alias);
  // A script function given as a callable, arguments unchecked.
  static void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                             TScriptMethod method);
  // Exposes the constructors and class methods of cls for construction by scripts.
  static void RegisterClass(const TClassInfo& cls, const TMemberListFilter& filter = {});

  // The object's own dispatch interface when it has one, else a script object over it.
  static std::shared_ptr<IDispatch> GetDispatchWrapper(const std::shared_ptr<IInterface>& object,
                                                       bool ownsObject = false);
  // checkInstance: an object with its own dispatch interface is handed out unchanged.
  static std::shared_ptr<IDispatch> GetDispatchWrapper2(const std::shared_ptr<IInterface>& object,
                                                        bool checkInstance, bool ownsObject);
  // As GetDispatchWrapper2; a class seen for the first time lists its public methods too.
  static std::shared_ptr<IDispatch> GetDispatchWrapper3(const std::shared_ptr<IInterface>& object,
                                                        bool checkInstance, bool ownsObject);
  // A script object over the class itself; none when the class was not registered.
  static std::shared_ptr<IDispatch> GetClassDispatchWrapper(const TClassInfo& cls);
  // The native object behind a script object made here; none for anything else.
  static std::shared_ptr<IInterface> ObjectFromVar(const TVariant& value);

  // Forgets every registration (engine shut-down, tests).
  static void Cleanup();
};

}  // namespace quillon
