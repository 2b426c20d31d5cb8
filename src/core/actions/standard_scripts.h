// The event scripts every action carries, with the parameters the run engine passes them, and
// the rule by which scripts read back from a project file join an action's own.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quillon {

class IKWActionScript;

inline constexpr std::string_view kConditionScript = "Condition";
inline constexpr std::string_view kBeforeActionScript = "BeforeAction";
inline constexpr std::string_view kAfterActionScript = "AfterAction";
inline constexpr std::string_view kOnStatusMessageScript = "OnStatusMessage";
inline constexpr std::string_view kOnRetryScript = "OnRetry";

// Appends "Condition" and, unless the action is a comment, "BeforeAction", "AfterAction",
// "OnStatusMessage" and "OnRetry", each empty, in JavaScript, with its parameters declared.
void AddStandardScripts(std::vector<std::shared_ptr<IKWActionScript>>& scripts, bool isComment);

// Replaces the script's parameters by those of the standard script of its name (compared
// exactly). False, and the parameters untouched, for any other name ("Condition" included):
// the action type declares those.
bool DeclareStandardScriptParams(IKWActionScript& script);

// Files a script read from a project among an action's scripts: it replaces the script of
// exactly its name; a name that differs only in letter case from one the action has is
// dropped; a new name is appended. A comment action keeps none. Its parameters are then
// declared by name, through initialiseParams for the names that are not standard ones.
void AddLoadedScript(std::vector<std::shared_ptr<IKWActionScript>>& scripts,
                     const std::shared_ptr<IKWActionScript>& script, bool isComment,
                     const std::function<void(const std::shared_ptr<IKWActionScript>&)>& initialiseParams);

}  // namespace quillon
