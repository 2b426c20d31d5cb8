// The one way native code makes things visible to scripts: wrapping objects as script objects
// and registering constants, methods and global wrapper classes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/variant.h"

namespace quillon {

class TClassInfo;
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
  // The native object behind a wrapper's variant; empty for anything else.
  virtual std::shared_ptr<IInterface> ObjectFromVar(const TVariant& value) = 0;
  // A named script constant; a later registration of the name replaces the value.
  virtual void RegisterConstant(const std::string& name, const TVariant& value) = 0;
  // Makes method callable on every wrapper of cls or a descendant, under alias (or methodName
  // when alias is empty). An empty method raises "No RTTI for method : " + methodName.
  virtual void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                              TScriptMethod method) = 0;
  // The registered methods of cls become global functions of every script.
  virtual void RegisterGlobalWrapper(const TClassInfo& cls) = 0;
};

// The process's scripting service (a singleton of the service container).
std::shared_ptr<ICoreScriptingService> CoreScriptingService();

// Binds ICoreScriptingService in the service container; a second call is refused by the
// container as a duplicate registration.
void RegisterCoreScriptingService();

}  // namespace quillon
