/*
 * Publishes the script-callable methods of an action as a table of names and lambdas, and
 * registers each entry on the action class. A call arrives as a reflected object plus a vector of
 * variants: the registered wrapper casts the object to the action, and the table entry picks
 * arguments by position, converts them and forwards to the action. The answer travels back as a
 * variant, left empty where a method has no result. The table is built once and holds no state of
 * an action.
 */
#include "core/scriptengines/functions/action_script_methods.h"

#include <string>
#include <vector>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/scriptengines/functions/script_sleep.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {

namespace {

using TArgs = std::vector<TVariant>;

// The index counts from zero and the message from one: index 1 of a one-element list fails for
// SetVariable with "SetVariable expects 2 argument(s) or more". Extra arguments are ignored. The
// reference points into args and must not outlive it.
const TVariant& Arg(const TArgs& args, size_t index, const char* method) {
  if (index >= args.size()) {
    throw EArgumentException(std::string(method) + " expects " + std::to_string(index + 1) + " argument(s) or more");
  }
  return args[index];
}

// A missing parent or child becomes Null, which a script can test for, and no wrapper is requested
// for it.
TVariant ActionObject(const std::shared_ptr<IKWAction>& action) {
  if (!action) return TVariant::Null();
  return CoreScriptingService()->GetDispatchWrapper(action);
}

struct TActionMethod {
  const char* name;
  TVariant (*call)(TKWAction& action, const TArgs& args);
};

#define QUILLON_TEXT(i) Arg(args, i, kName).ToString()
// kName lets the argument helpers name the method in their errors; the void casts quiet warnings
// in bodies that use neither name. The lambda must stay without captures, because TActionMethod
// stores a plain function pointer.
#define QUILLON_METHOD(NAME, BODY)                                       \
  TActionMethod{NAME, [](TKWAction& action, const TArgs& args) -> TVariant { \
                  static constexpr const char* kName = NAME;             \
                  (void)args;                                            \
                  (void)kName;                                           \
                  BODY                                                   \
                }}

const std::vector<TActionMethod>& ActionMethods() {
  static const std::vector<TActionMethod> methods = {
      QUILLON_METHOD("SendLogMessage", action.SendMessageFromScript(args); return TVariant();),
      QUILLON_METHOD("ExpandExpression", return TVariant(action.ExpandExpressionFromScript(args));),
      QUILLON_METHOD("SetLogTitle", action.SetLogTitle(QUILLON_TEXT(0)); return TVariant();),
      QUILLON_METHOD("SetVariable", action.SetVariable(QUILLON_TEXT(0), Arg(args, 1, kName)); return TVariant();),
      QUILLON_METHOD("ChildActions", return ActionObject(action.GetChildAction(Arg(args, 0, kName).ToInteger()));),
      QUILLON_METHOD("Parent", return ActionObject(action.GetParent());),
      QUILLON_METHOD("SendProgress",
                     action.SendProgress(QUILLON_TEXT(0), Arg(args, 1, kName).ToInteger()); return TVariant();),
      QUILLON_METHOD("Sleep", ActionScriptSleep(action, Arg(args, 0, kName).ToInt64()); return TVariant();),
      QUILLON_METHOD("Echo", action.Echo(QUILLON_TEXT(0)); return TVariant();),
      QUILLON_METHOD("SendIntegerMetric",
                     action.SendMetricInt(QUILLON_TEXT(0), QUILLON_TEXT(1), Arg(args, 2, kName).ToInteger(),
                                          Arg(args, 3, kName).ToBoolean());
                     return TVariant();),
      QUILLON_METHOD("SendStringMetric",
                     action.SendMetricString(QUILLON_TEXT(0), QUILLON_TEXT(1), QUILLON_TEXT(2),
                                             Arg(args, 3, kName).ToBoolean());
                     return TVariant();),
      QUILLON_METHOD("EncryptString", return TVariant(action.EncryptString(QUILLON_TEXT(0)));),
      QUILLON_METHOD("DecryptString", return TVariant(action.DecryptString(QUILLON_TEXT(0)));),
  };
  return methods;
}

#undef QUILLON_METHOD
#undef QUILLON_TEXT

}  // namespace

// Terminate Action reaches the wait through the engine's interrupt: the run engine interrupts
// the script of the action it terminates.
void ActionScriptSleep(const TKWAction& action, int64_t milliseconds) {
  // The action is borrowed by reference, so it has to stay alive until the wait ends.
  ScriptSleep(milliseconds, [&action] { return action.GetStopSignalled(); });
}

void RegisterActionScriptMethods(ICoreScriptingService& service) {
  const TClassInfo& cls = TKWAction::StaticClass();
  for (const TActionMethod& method : ActionMethods()) {
    auto call = method.call;
    service.RegisterMethod(cls, method.name, "", [call](TObject& self, const TArgs& args) {
      // A reference cast throws std::bad_cast when self is not an action.
      return call(dynamic_cast<TKWAction&>(self), args);
    });
  }
}

}  // namespace quillon
