#include "core/scripting/dispatch_wrapper_registry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_info.h"

namespace quillon {

namespace {

struct Tables {
  std::mutex lock;
  std::vector<std::pair<std::string, TVariant>> constants;
  NameMap<std::size_t> constantIndex;
  std::unordered_map<const TClassInfo*, std::vector<TRegisteredMethod>> methods;
  std::vector<const TClassInfo*> globalWrappers;
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

}  // namespace

void TDispatchWrapperRegistry::RegisterConstant(const std::string& name, const TVariant& value) {
  Tables& t = TheTables();
  std::lock_guard guard(t.lock);
  if (auto found = t.constantIndex.find(name); found != t.constantIndex.end()) {
    t.constants[found->second].second = value;
    return;
  }
  t.constantIndex.emplace(name, t.constants.size());
  t.constants.emplace_back(name, value);
}

std::vector<std::pair<std::string, TVariant>> TDispatchWrapperRegistry::Constants() {
  Tables& t = TheTables();
  std::lock_guard guard(t.lock);
  return t.constants;
}

void TDispatchWrapperRegistry::RegisterMethod(const TClassInfo& cls, const std::string& methodName,
                                              const std::string& alias, TScriptMethod method) {
  if (!method) throw Exception("No RTTI for method : " + methodName);
  TRegisteredMethod entry{alias.empty() ? methodName : alias, methodName, std::move(method)};
  Tables& t = TheTables();
  std::lock_guard guard(t.lock);
  auto& list = t.methods[&cls];
  auto same = std::find_if(list.begin(), list.end(),
                           [&](const TRegisteredMethod& m) { return SameText(m.ScriptName, entry.ScriptName); });
  // The first registration of a script name wins; later ones are ignored.
  if (same == list.end()) list.push_back(std::move(entry));
}

std::vector<TRegisteredMethod> TDispatchWrapperRegistry::MethodsOf(const TClassInfo& cls) {
  Tables& t = TheTables();
  std::lock_guard guard(t.lock);
  std::vector<TRegisteredMethod> result;
  NameSet seen;
  for (const TClassInfo* c = &cls; c; c = c->Parent()) {
    auto found = t.methods.find(c);
    if (found == t.methods.end()) continue;
    for (const TRegisteredMethod& m : found->second) {
      if (seen.insert(m.ScriptName).second) result.push_back(m);
    }
  }
  return result;
}

void TDispatchWrapperRegistry::RegisterGlobalWrapper(const TClassInfo& cls) {
  Tables& t = TheTables();
  std::lock_guard guard(t.lock);
  if (std::find(t.globalWrappers.begin(), t.globalWrappers.end(), &cls) == t.globalWrappers.end()) {
    t.globalWrappers.push_back(&cls);
  }
}

std::vector<const TClassInfo*> TDispatchWrapperRegistry::GlobalWrappers() {
  Tables& t = TheTables();
  std::lock_guard guard(t.lock);
  return t.globalWrappers;
}

void TDispatchWrapperRegistry::Cleanup() {
  Tables& t = TheTables();
  std::lock_guard guard(t.lock);
  t.constants.clear();
  t.constantIndex.clear();
  t.methods.clear();
  t.globalWrappers.clear();
}

}  // namespace quillon
