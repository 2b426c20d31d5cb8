// The one way native code makes things visible to scripts: wrapping objects as script objects
// and registering constants, methods, global objects and global wrapper classes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/variant.h"

namespace quillon {

class IDispatch;
class TClassInfo;
class TEnumTypeInfo;
class TObject;

// A native method as scripts call it: the object, the arguments in source order; the answer
// is the call's result (empty for a procedure).
using TScriptMethod = std::function<TVariant(TObject& self, const std::vector<TVariant>& args)>;

class ICoreScriptingService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2516674B-8205-41BC-8C7D-A557EE3A43FF}";

  // A variant holding the object's script object: its own dispatch interface when it has one,
  // else a wrapper over its published properties and registered methods. A wrapper that does
  // not own the object holds it weakly, so the object's owner decides its lifetime.
  virtual TVariant GetDispatchWrapper(const std::shared_ptr<IInterface>& object, bool ownsObject = false) = 0;
  // Always a wrapper, never the object's own dispatch interface.
  virtual TVariant GetDispatchWrapper2(const std::shared_ptr<IInterface>& object, bool ownsObject = false) = 0;
  // Always a wrapper; a class seen for the first time also shows its public methods.
  virtual TVariant GetDispatchWrapper3(const std::shared_ptr<IInterface>& object, bool ownsObject = false) = 0;
  // The native object behind a wrapper's variant; empty for anything else.
  virtual std::shared_ptr<IInterface> ObjectFromVar(const TVariant& value) = 0;
  // A named script constant; a later registration of the name replaces the value.
  virtual void RegisterConstant(const std::string& name, const TVariant& value) = 0;
  // One constant per member: its ordinal, or for a set its bit (1 shifted by the ordinal).
  virtual void RegisterEnumConstants(const TEnumTypeInfo& type) = 0;
  virtual void RegisterSetConstants(const TEnumTypeInfo& type) = 0;
  // A reflected method of cls under alias (or its name). Raises "No RTTI for class " or
  // "No RTTI for method : ". The first registration of a script name wins.
  virtual void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias) = 0;
  // A method taking its arguments as one array, as a procedure or as a function.
  virtual void RegisterScriptProc(const TClassInfo& cls, const std::string& methodName, const std::string& alias) = 0;
  virtual void RegisterScriptFunction(const TClassInfo& cls, const std::string& methodName,
                                      const std::string& alias) = 0;
  // The registered methods of cls become global functions of every script.
  virtual void RegisterGlobalWrapper(const TClassInfo& cls) = 0;
  // A global object of every script; the first registration of a name wins.
  virtual void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) = 0;
  // A script function given as a callable (arguments unchecked); an empty method raises
  // "No RTTI for method : " + methodName.
  virtual void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                              TScriptMethod method) = 0;
};

// The process's scripting service (a singleton of the service container).
std::shared_ptr<ICoreScriptingService> CoreScriptingService();

// Binds ICoreScriptingService in the service container; a second call is refused by the
// container as a duplicate registration.
void RegisterCoreScriptingService();

}  // namespace quillon
