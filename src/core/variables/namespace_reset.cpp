// Resetting a namespace's variables in dependency order, and re-announcing macros.
#include <algorithm>
#include <iterator>
#include <list>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/base/class_answer.h"
#include "core/messaging/message_interfaces.h"
#include "core/variables/namespace.h"
#include "core/variables/variable.h"
#include "core/variables/variable_exceptions.h"

namespace quillon {

namespace {

constexpr int kMinimumPassLimit = 1000;

[[noreturn]] void ThrowResetLoop() {
  throw EKWVariableRecursionException(
      "Infinite loop in TKWVariablesNameSpace.ResetVariables - probably a recursive variable reference!");
}

// A reset asks this of every variable, and nearly every default is empty: a variable of ours
// says so without a copy of its default.
std::vector<std::string> DefaultDependencies(IVariable& variable) {
  if (const auto* own = ClassCast<TCustomVariable>(&variable); own != nullptr && own->HasEmptyDefault()) return {};
  return DependenciesIn(variable.GetDefaultValue());
}

TVariant AnnouncedValue(IVariable& variable) {
  if (variable.GetHoldsSecret()) return TVariant("****");
  try {
    return variable.GetAsVariant();
  } catch (const std::exception& e) {
    return TVariant(std::string("Error : ") + e.what());
  }
}

}  // namespace

std::string FixDollarReferences(std::string text) {
  std::size_t from = 0;
  for (std::size_t at = text.find("$(", from); at != std::string::npos; at = text.find("$(", from)) {
    if (at > 0 && text[at - 1] == '$') {
      // "$$(" is the escape of a literal "$(".
      text.erase(at - 1, 1);
      from = at + 1;
      continue;
    }
    text.replace(at, 2, "%");
    int depth = 1;
    std::size_t close = at + 1;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close >= text.size()) throw EVariableException("Missing end ) after : " + text.substr(at + 1, 20));
    text[close] = '%';
    from = close + 1;
  }
  return text;
}

std::vector<std::string> BuildVariableDependancyList(std::string_view text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '%') {
      ++at;
      continue;
    }
    if (at + 1 < text.size() && text[at + 1] == '%') {
      at += 2;
      continue;
    }
    const std::size_t close = text.find('%', at + 1);
    if (close == std::string_view::npos) break;
    if (close > at + 1) names.emplace_back(text.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  return names;
}

// Moves every name a variable's default refers to in front of it. A pass in which nothing
// moves advances; the moving passes at one position follow a chain of dependencies, which
// without a cycle is shorter than the list, so only a cycle can exhaust the limit however many
// variables the namespace holds. The names sit in a list indexed by name, so a move costs the
// same in a namespace of ten variables as in one of a hundred thousand.
std::optional<std::vector<std::string>> TVariableNamespace::ResetOrder(
    const std::vector<std::string>& names, const std::vector<std::shared_ptr<IVariable>>& resolved,
    const std::vector<char>& emptyDefaults) {
  // Most defaults refer to nothing: up to the first that does, nothing moves. Those known to
  // be empty are passed over without another visit to their variables.
  std::size_t first = 0;
  std::vector<std::string> dependencies;
  while (first < names.size() &&
         (emptyDefaults[first] != 0 ||
          (dependencies = resolved[first] ? DefaultDependencies(*resolved[first]) : std::vector<std::string>{})
              .empty())) {
    ++first;
  }
  if (first == names.size()) return std::nullopt;

  struct Entry {
    std::string name;
    bool done = false;  // at or before the position being examined
  };
  std::list<Entry> order;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> where;
  where.reserve(names.size());
  auto at = order.end();
  for (std::size_t i = 0; i < names.size(); ++i) {
    order.push_back({names[i], i < first});
    if (i == first) at = std::prev(order.end());
    // Two variables renamed to one spelling: which of them moves depends on their places.
    if (!where.emplace(order.back().name, std::prev(order.end())).second) return ResetOrderByScan(names);
  }
  const int limit = std::max<int>(kMinimumPassLimit, static_cast<int>(names.size()));
  int movingPasses = 0;
  bool examined = true;  // the dependencies of the entry at `at` are read already
  while (at != order.end()) {
    if (!examined) dependencies = DependenciesOf(at->name);
    examined = false;
    bool moved = false;
    for (const auto& dependency : dependencies) {
      const auto found = where.find(dependency);
      if (found == where.end() || found->second->done || found->second == at) continue;
      order.splice(at, order, found->second);
      at = found->second;
      moved = true;
    }
    if (!moved) {
      at->done = true;
      ++at;
      movingPasses = 0;
      continue;
    }
    if (++movingPasses > limit) ThrowResetLoop();
  }
  std::vector<std::string> result;
  result.reserve(names.size());
  for (auto& entry : order) result.push_back(std::move(entry.name));
  return result;
}

std::vector<std::string> TVariableNamespace::ResetOrderByScan(const std::vector<std::string>& names) {
  std::vector<std::string> order = names;
  const int limit = std::max<int>(kMinimumPassLimit, static_cast<int>(order.size()));
  int movingPasses = 0;
  std::size_t j = 0;
  while (j < order.size()) {
    bool moved = false;
    for (const auto& dependency : DependenciesOf(order[j])) {
      auto found = std::find(order.begin() + static_cast<std::ptrdiff_t>(j) + 1, order.end(), dependency);
      if (found == order.end()) continue;
      std::string name = std::move(*found);
      order.erase(found);
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(j), std::move(name));
      moved = true;
    }
    if (!moved) {
      ++j;
      movingPasses = 0;
      continue;
    }
    if (++movingPasses > limit) ThrowResetLoop();
  }
  return order;
}

std::vector<std::string> TVariableNamespace::DependenciesOf(const std::string& name) {
  auto variable = ResolveVariable(name);
  return variable ? DefaultDependencies(*variable) : std::vector<std::string>{};
}

std::vector<std::string> DependenciesIn(const std::string& defaultText) {
  // Most defaults hold no reference of either form.
  if (defaultText.find_first_of("%$") == std::string::npos) return {};
  const std::string text = FixDollarReferences(defaultText);
  if (text.find('%') == std::string::npos) return {};
  return BuildVariableDependancyList(text);
}

std::vector<std::shared_ptr<IVariable>> TVariableNamespace::SortedNamesResolved(bool includeProxies,
                                                                               std::vector<std::string>& names,
                                                                               std::vector<char>& emptyDefaults) {
  std::vector<std::shared_ptr<IVariable>> resolved;
  bool missing = false;
  {
    std::lock_guard lock(FLock);
    // Read in place: the lock keeps the list as it is, and nothing in the walk changes it. A
    // copy would count each variable's reference up and down again, a write to every one of
    // ten thousand variables, twice over.
    const TVariableList& sorted = SortedLocked();
    const uint64_t generation = sortedGeneration_;
    names.reserve(sorted.size());
    resolved.reserve(sorted.size());
    emptyDefaults.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const auto& variable = sorted[i];
      if (variable->GetVariableScope() == TVariableScope::vtSystem) continue;
      if (!includeProxies && variable->GetIsProxy()) continue;
      names.push_back(variable->GetName());
      // A variable stands in the table under the name it joined with: unless it was renamed
      // since, looking its name up finds it again, and the look-up (a walk of scattered
      // nodes, for each of ten thousand variables) is spared. A table changed meanwhile is
      // asked as before.
      if (FSortedValid && sortedGeneration_ == generation && SameText(*FSortedKeys[i], names.back())) {
        // Asked while the walk holds the variable at hand: the reset's order need not visit
        // ten thousand variables again to learn that their defaults refer to nothing.
        const auto* own = ClassCast<TCustomVariable>(variable.get());
        emptyDefaults.push_back(own != nullptr && own->HasEmptyDefault());
        resolved.push_back(variable);
        continue;
      }
      emptyDefaults.push_back(0);
      const auto found = FVariables.find(names.back());
      resolved.push_back(found != FVariables.end() ? found->second : nullptr);
      missing = missing || !resolved.back();
    }
  }
  if (missing) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!resolved[i]) resolved[i] = ResolveVariable(names[i]);
    }
  }
  return resolved;
}

void TVariableNamespace::ResetVariables(const TVariableExpanderFunc& expandExpressionFunc,
                                        const TAntiRecursionPtr& antiRecursion, bool raiseExceptions,
                                        TVariableScopes scopeFilter, bool thisNameSpaceOnly) {
  DoReset(expandExpressionFunc, antiRecursion, raiseExceptions, scopeFilter, thisNameSpaceOnly, true);
}

void TVariableNamespace::ResetNonProxyVariables(const TVariableExpanderFunc& expandExpressionFunc,
                                                const TAntiRecursionPtr& antiRecursion, bool raiseExceptions,
                                                TVariableScopes scopeFilter, bool thisNameSpaceOnly) {
  DoReset(expandExpressionFunc, antiRecursion, raiseExceptions, scopeFilter, thisNameSpaceOnly, false);
}

void TVariableNamespace::DoReset(const TVariableExpanderFunc& expandExpressionFunc,
                                 const TAntiRecursionPtr& antiRecursion, bool raiseExceptions,
                                 TVariableScopes scopeFilter, bool thisNameSpaceOnly, bool includeProxies) {
  if (!thisNameSpaceOnly) {
    if (auto parent = GetParentNamespace()) {
      if (includeProxies) {
        parent->ResetVariables(expandExpressionFunc, antiRecursion, raiseExceptions, scopeFilter, false);
      } else {
        parent->ResetNonProxyVariables(expandExpressionFunc, antiRecursion, raiseExceptions, scopeFilter, false);
      }
    }
  }
  TVariableScopes skip = scopeFilter;
  skip.Include(TVariableScope::vtSystem);
  if (skip.Contains(GetNameSpaceScope())) return;

  // Each name is resolved once. While no default refers to another variable the order stays
  // as it is, and each reset takes the variable found here; otherwise the names are ordered
  // and each is resolved as its turn comes.
  std::vector<std::string> names;
  std::vector<char> emptyDefaults;
  std::vector<std::shared_ptr<IVariable>> resolved = SortedNamesResolved(includeProxies, names, emptyDefaults);
  const std::optional<std::vector<std::string>> order = ResetOrder(names, resolved, emptyDefaults);
  const bool inPlace = !order;
  if (!inPlace) resolved.clear();
  const std::vector<std::string>& sequence = inPlace ? names : *order;

  const auto notices = NoticeChannel();
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const std::string& name = sequence[i];
    auto variable = inPlace ? std::move(resolved[i]) : ResolveVariable(name);
    if (!variable || skip.Contains(variable->GetVariableScope())) continue;
    if (expandExpressionFunc) {
      variable->Reset(expandExpressionFunc, antiRecursion, raiseExceptions);
    } else {
      // Without a callback from the caller, each variable expands through its own.
      TVariableExpanderFunc own;
      if (auto* internals = dynamic_cast<IVariableInternals*>(variable.get())) own = internals->GetExpander();
      variable->Reset(own, antiRecursion, raiseExceptions);
    }
    if (notices) {
      PostChange(notices, variable->GetName(), AnnouncedValue(*variable), variable->GetVariableScope(), true);
    }
  }
}

void TVariableNamespace::CollectMacroNames(std::vector<std::string>& names, NameSet& seen) {
  std::lock_guard lock(FLock);
  // Read before the walk: a flag changed during it moves the generation on, and the next call
  // walks again.
  const uint64_t generation = MacroLayoutGeneration();
  if (!macroNamesValid_ || macroNamesGeneration_ != generation) {
    macroNames_.clear();
    for (const auto& [key, variable] : FVariables) {
      if (variable->GetIsMacro() && variable->GetVariableScope() != TVariableScope::vtSystem) macroNames_.push_back(key);
    }
    macroNamesGeneration_ = generation;
    macroNamesValid_ = true;
  }
  for (const auto& key : macroNames_) {
    if (seen.insert(key).second) names.push_back(key);
  }
}

void TVariableNamespace::ResetDependantMacros(std::string_view) {
  // Without a macro anywhere there is nothing to announce, and the chain need not be walked.
  if (LiveMacroCount() == 0) return;
  if (const auto notices = NoticeChannel()) AnnounceMacros(notices);
}

void TVariableNamespace::AnnounceMacros(const TNoticeChannel& notices) {
  if (LiveMacroCount() == 0) return;
  std::vector<std::string> names;
  NameSet seen;
  for (std::shared_ptr<IVariableNameSpace> nameSpace = Self(); nameSpace; nameSpace = nameSpace->GetParentNamespace()) {
    // Every set of a run passes here: the cast is remembered per class.
    if (auto* own = ClassCast<TVariableNamespace>(nameSpace.get())) {
      own->CollectMacroNames(names, seen);
      continue;
    }
    for (const auto& variable : nameSpace->Variables()) {
      if (variable->GetIsMacro() && variable->GetVariableScope() != TVariableScope::vtSystem &&
          seen.insert(variable->GetName()).second) {
        names.push_back(variable->GetName());
      }
    }
  }
  // A macro shadowed by an inner variable of the same name resolves to that variable and is
  // passed over here.
  for (const auto& name : names) {
    auto variable = ResolveVariable(name);
    if (!variable || !variable->GetIsMacro()) continue;
    PostChange(notices, variable->GetName(), AnnouncedValue(*variable), variable->GetVariableScope(), false);
  }
}

}  // namespace quillon
