/*
 * Expands option texts and lists variables, each time against a chain built anew by GlobalChain,
 * so a call sees the global values as they stand at that moment and works on its own copies. The
 * two public expanders differ only in the default-value flag they hand to Expand, which leaves the
 * work to the installed namespace hook. The listing methods walk the same chain from its system
 * end.
 */
#include "core/variables/option_string_expander.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

TOptionStringExpand::TGlobalChain TOptionStringExpand::GlobalChain() {
  auto manager = TCoreGlobalVariableNamespaceManager::Service();
  TGlobalChain chain{manager->GetSystemVariableNamespace()->ThreadSafeClone(),
                     manager->GetEnvironmentVariableNamespace()->ThreadSafeClone()};
  // Callers pass on or query only chain.System, so the environment's variables are reached through
  // this link alone.
  chain.System->SetParentNamespace(chain.Environment);
  return chain;
}

std::string TOptionStringExpand::Expand(std::string_view text, bool useDefault, bool raiseExceptions) {
  if (text.empty()) return {};
  auto hook = GetNamespaceExpansionHook();
  // With no hook installed the text comes back unexpanded, and raiseExceptions has no effect.
  if (!hook || !*hook) return std::string(text);
  // Must stay a named local until the hook returns: only chain.Environment keeps the parent
  // namespace alive.
  const TGlobalChain chain = GlobalChain();
  return (*hook)(useDefault, nullptr, chain.System, TVariableAntiRecursion::Create(), std::string(text),
                 raiseExceptions);
}

std::string TOptionStringExpand::ExpandString(std::string_view text, bool raiseExceptions) {
  return Expand(text, false, raiseExceptions);
}

std::string TOptionStringExpand::ExpandStringWithDefaultValues(std::string_view text, bool raiseExceptions) {
  return Expand(text, true, raiseExceptions);
}

void TOptionStringExpand::GetVariablesList(TStringList& list, bool updatableOnly, TVariableScopes updatableScopes,
                                           bool includeTypeInfo, TVariableTypes typeFilter) {
  // An empty scope set stands for these four scopes, and matters only when updatableOnly is set.
  if (updatableScopes.Empty()) updatableScopes = TVariableScopes{vtLocal, vtParameters, vtProject, vtEnvironment};
  const TGlobalChain chain = GlobalChain();
  for (const auto& variable : chain.System->AllVariables(TVariableScopes{})) {
    if (!typeFilter.Empty() && !typeFilter.Contains(variable->GetVariableType())) continue;
    // A macro is left out of an updatable list even when its scope matches.
    if (updatableOnly && (!updatableScopes.Contains(variable->GetVariableScope()) || variable->GetIsMacro())) continue;
    std::string line = variable->GetName();
    if (includeTypeInfo) line += "=" + EnumInfo<TVariableType>().NameOf(variable->GetVariableType());
    list.Add(std::move(line));
  }
}

void TOptionStringExpand::GetVariablesNameDefaultValuePairs(TStringList& list) {
  std::set<std::string> unique;
  const TGlobalChain chain = GlobalChain();
  for (const auto& variable : chain.System->AllVariables(TVariableScopes{})) {
    // Duplicates are dropped by the whole line, so one name with two different defaults gives two
    // lines.
    unique.insert(variable->GetName() + "=" + variable->GetDefaultValue());
  }
  std::vector<std::string> lines(unique.begin(), unique.end());
  // Lines that CompareText holds equal keep the order the set gave them, so the result does not
  // vary between calls.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  // Replaces what the caller's list held, whereas GetVariablesList adds to it.
  list.Clear();
  for (std::string& line : lines) list.Add(std::move(line));
}

}  // namespace quillon

namespace quillon {

void RegisterOptionStringExpand() {
  SetOptionStringExpandFactory([] { return std::make_shared<TOptionStringExpand>(); });
}

}  // namespace quillon
