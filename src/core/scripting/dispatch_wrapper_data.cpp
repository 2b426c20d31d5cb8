/*
 * Decides what scripts see of native classes and keeps the answers in one set of tables behind a
 * single lock. Registrations store raw entries, while a class's member list is built on demand:
 * reflection fills it first, under visibility rules from a filter and the class's attributes, then
 * registered methods and indexed properties take the names still free. A version counter tells
 * whether a completed list has missed a later registration. The order of calls matters, because a
 * cached list keeps the rules it was first built with, whichever method caused it to be built.
 */
#include "core/scripting/dispatch_wrapper_data.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "core/base/exception.h"
#include "core/base/reflection/class_info.h"
#include "core/scripting/class_info_cache.h"
#include "core/scripting/registered_methods.h"
#include "core/utils/deferred_packages.h"

namespace quillon {

namespace {

constexpr uint8_t kPublic = VisibilityBit(TMemberVisibility::mvPublic);
constexpr uint8_t kPublished = VisibilityBit(TMemberVisibility::mvPublished);

// Keys are addresses of class descriptions, and members point into their reflection data, so both
// must outlive the entries. The lock is not recursive: filters and accessor factories run while it
// is held and must not call back into TDispatchWrapperData.
struct Tables {
  std::shared_mutex lock;
  std::unordered_map<const TClassInfo*, TMemberList> registeredMethods;
  std::unordered_map<const TClassInfo*, TDispatchWrapperClass> wrapperClasses;
  std::vector<std::pair<std::string, TVariant>> constants;
  // Position of each name in constants. Constants are not removed singly, so a position stays
  // valid until Cleanup empties both containers.
  NameMap<std::size_t> constantIndex;
  std::vector<const TClassInfo*> globalWrappers;
  // Instance members, as opposed to registeredClasses, which holds constructors and class methods;
  // a class may be in one and not the other.
  std::unordered_map<const TClassInfo*, std::shared_ptr<TMemberList>> rttiCache;
  std::unordered_map<const TClassInfo*, std::vector<std::pair<std::string, TIndexedPropertyAccessorClass>>> indexed;
  std::unordered_map<const TClassInfo*, std::shared_ptr<TMemberList>> registeredClasses;
  std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> globalObjects;
  // Grows with every registration that completes member lists; a list completed at the
  // current value needs no further work.
  uint64_t version = 1;
  uint64_t constantsGeneration = 1;
  // The version at which a class's list was last completed. With 5 here and version 5 the list is
  // served under the shared lock; one more registration makes version 6, and the next request
  // completes the list again.
  std::unordered_map<const TClassInfo*, uint64_t> completedAt;
};

// A function-local static is built on first use, so a registration made during another unit's
// static initialisation still finds the tables constructed.
Tables& TheTables() {
  static Tables tables;
  return tables;
}

// Ends ancestor walks before TObject, so entries registered for TObject itself play no part in
// them.
bool IsRoot(const TClassInfo* cls) { return !cls || cls == &TObject::StaticClass(); }

// An empty parameter list leaves ParamList unset. The member only points at the method and does
// not own it.
std::shared_ptr<TMemberData> MethodMember(const TMethodInfo& method, std::string alias, TMemberType type) {
  auto member = std::make_shared<TMemberData>();
  member->Member = &method;
  TParamTypeList params = ListableParams(method);
  if (!params.empty()) member->ParamList = std::move(params);
  member->Alias = std::move(alias);
  member->MemberType = type;
  return member;
}

// The rules for one class of the hierarchy. The defaults are what an empty filter gives a class
// without attributes: published properties, no methods, ancestors included.
struct LevelRules {
  uint8_t methods = 0;
  uint8_t properties = kPublished;
  bool inheritMethods = true;
  bool inheritProperties = true;
  std::string excludedMethods;
  std::string excludedProperties;
};

// Later sources replace earlier ones: the defaults, then the filter, then the class's own
// attributes. If the filter allows public methods and the attribute sets only ExposePublished, the
// result is published methods alone, not both.
LevelRules RulesOf(const TClassInfo& cls, const TMemberListFilter& filter) {
  LevelRules rules;
  if (filter) filter(rules.methods, rules.properties);
  auto apply = [](const ExposeBaseAttribute& a, uint8_t& set, bool& inherit, std::string& excluded) {
    set = uint8_t((a.ExposePublic ? kPublic : 0) | (a.ExposePublished ? kPublished : 0));
    inherit = a.IncludeInherited;
    excluded = a.Excluded;
  };
  if (const auto* a = FindAttribute<ExposeMethodsAttribute>(cls.Attributes())) {
    apply(*a, rules.methods, rules.inheritMethods, rules.excludedMethods);
  }
  if (const auto* a = FindAttribute<ExposePropertiesAttribute>(cls.Attributes())) {
    apply(*a, rules.properties, rules.inheritProperties, rules.excludedProperties);
  }
  return rules;
}

// Adds the members of one class, then recurses into its parent. Going from derived to base lets a
// descendant's name hide the same name in an ancestor, which the Contains checks enforce. The
// filter and attributes are consulted afresh for each class, but the two allowed flags carry down
// the recursion.
void FillLevel(const TClassInfo& cls, bool methodsAllowed, bool propertiesAllowed, const TMemberListFilter& filter,
               TMemberList& list) {
  const LevelRules rules = RulesOf(cls, filter);
  if (methodsAllowed && rules.methods != 0) {
    for (const auto& method : cls.OwnMethods()) {
      std::string name = GetMemberAlias(method->Name(), method->Attributes());
      if (name.empty() || list.Contains(name) || GetMemberHidden(method->Attributes())) continue;
      // Constructors and class methods are left out because this list serves instances;
      // RegisterClass gathers those separately.
      const bool callable = method->Kind() == TMethodKind::mkProcedure || method->Kind() == TMethodKind::mkFunction;
      if ((rules.methods & VisibilityBit(method->Visibility())) && callable &&
          rules.excludedMethods.find(method->Name()) == std::string::npos) {
        list.Add(MethodMember(*method, std::move(name), TMemberType::mtRttiMember));
      }
    }
  }
  if (propertiesAllowed && rules.properties != 0) {
    for (const auto& property : cls.OwnProperties()) {
      // Events are no values scripts could read or set.
      if (property->Kind() == TTypeKind::tkMethod) continue;
      const auto visibility = property->IsPublished() ? TMemberVisibility::mvPublished : TMemberVisibility::mvPublic;
      const auto* expose = FindAttribute<ExposePropertyAttribute>(property->Attributes());
      // The attribute overrides both visibility and exclusion for its property, but only within
      // this branch: where the property set is 0, nothing is listed even with the attribute.
      const bool wanted = ((rules.properties & VisibilityBit(visibility)) &&
                           rules.excludedProperties.find(property->Name()) == std::string::npos) ||
                          expose;
      if (!wanted) continue;
      std::string name = expose && !expose->Alias.empty() ? expose->Alias
                                                          : GetMemberAlias(property->Name(), property->Attributes());
      if (name.empty() || list.Contains(name)) continue;
      auto member = std::make_shared<TMemberData>();
      member->Property = property.get();
      member->Alias = std::move(name);
      list.Add(std::move(member));
    }
  }
  // An ancestor is walked for what this level lets it inherit.
  const bool methodsBelow = methodsAllowed && rules.inheritMethods;
  const bool propertiesBelow = propertiesAllowed && rules.inheritProperties;
  // If this class stops inheritance for methods only, the parent is still visited for its
  // properties, and no class further up can switch methods on again.
  if ((methodsBelow || propertiesBelow) && cls.Parent()) {
    FillLevel(*cls.Parent(), methodsBelow, propertiesBelow, filter, list);
  }
}

// Callers hold the lock exclusively.
TMemberList& CacheEntry(Tables& t, const TClassInfo& cls, const TMemberListFilter& filter) {
  // A new key starts as a null pointer, which marks a list still to be built.
  auto& entry = t.rttiCache[&cls];
  if (!entry) {
    entry = std::make_shared<TMemberList>();
    FillLevel(cls, true, true, filter, *entry);
  }
  return *entry;
}

// Runs once the reflected members are in, so those keep their names, and nearer classes win over
// farther ones. Running it again adds only missing names. Members are cloned because several
// descendants may each take the same registered entry into their own list.
void AddRegisteredMethods(Tables& t, const TClassInfo& cls, TMemberList& list) {
  for (const TClassInfo* c = &cls; !IsRoot(c); c = c->Parent()) {
    auto found = t.registeredMethods.find(c);
    if (found == t.registeredMethods.end()) continue;
    for (const auto& member : found->second.Members()) {
      if (!list.Contains(member->Alias)) list.Add(member->Clone());
    }
  }
}

// Lets RegisterMember tell a class with no reflected methods in its whole ancestry from one that
// merely lacks the requested name.
bool DeclaresMethods(const TClassInfo& cls) {
  for (const TClassInfo* c = &cls; c; c = c->Parent()) {
    if (!c->OwnMethods().empty()) return true;
  }
  return false;
}

}  // namespace

TMemberListFilter PublicMethodsPublishedPropertiesFilter() {
  return [](uint8_t& methods, uint8_t& properties) {
    methods = kPublic;
    properties = kPublished;
  };
}

TMemberListFilter PublicMethodsAndPropertiesFilter() {
  return [](uint8_t& methods, uint8_t& properties) {
    methods = kPublic;
    properties = kPublic | kPublished;
  };
}

TMemberListFilter PublicAndPublishedMethodsFilter() {
  return [](uint8_t& methods, uint8_t& properties) {
    methods = kPublic | kPublished;
    properties = 0;
  };
}

TMemberListFilter PublishedPropertiesOnlyFilter() {
  return [](uint8_t& methods, uint8_t& properties) {
    methods = 0;
    properties = kPublished;
  };
}

// An alias attribute may hold an empty string; the list builders skip a member whose resulting
// name is empty.
std::string GetMemberAlias(const std::string& name, const TAttributeList& attributes) {
  const auto* alias = FindAttribute<MemberAliasAttribute>(attributes);
  return alias ? alias->Alias : name;
}

bool GetMemberHidden(const TAttributeList& attributes) {
  return FindAttribute<MemberHideAttribute>(attributes) != nullptr;
}

void TDispatchWrapperData::RegisterClassInCache(const TClassInfo& cls, const TMemberListFilter& filter) {
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  CacheEntry(t, cls, filter);
}

std::shared_ptr<const TDispTable> TDispatchWrapperData::GetMemberListForClass(const TClassInfo& cls,
                                                                            const TMemberListFilter& filter) {
  Tables& t = TheTables();
  {
    // A list made by RegisterClassInCache has no completedAt entry yet, so its first request falls
    // through to the exclusive lock below.
    std::shared_lock guard(t.lock);
    auto entry = t.rttiCache.find(&cls);
    auto completed = t.completedAt.find(&cls);
    if (entry != t.rttiCache.end() && completed != t.completedAt.end() && completed->second == t.version) {
      return entry->second->DispTable(false);
    }
  }
  // Another thread may complete the list between the two locks. Repeating the work then adds
  // nothing twice, since CacheEntry returns the existing list and each addition checks the name.
  std::unique_lock guard(t.lock);
  TMemberList& list = CacheEntry(t, cls, filter);
  AddRegisteredMethods(t, cls, list);
  // Only accessors registered for exactly this class are taken, while registered methods come from
  // ancestors too. The factory runs once per member added, so all wrappers using this list share
  // one accessor.
  if (auto found = t.indexed.find(&cls); found != t.indexed.end()) {
    for (const auto& [name, accessorClass] : found->second) {
      if (list.Contains(name)) continue;
      auto member = std::make_shared<TMemberData>();
      member->Alias = name;
      member->AccessorClass = accessorClass;
      member->Accessor = accessorClass();
      list.Add(std::move(member));
    }
  }
  t.completedAt[&cls] = t.version;
  // Built here, under the writer's lock, so readers only ever find it made.
  return list.DispTable(false);
}

std::shared_ptr<const TDispTable> TDispatchWrapperData::GetClassMemberList(const TClassInfo& cls) {
  Tables& t = TheTables();
  // Exclusive although it looks like a read: RegisterClass leaves the table unbuilt, so DispTable
  // may have to make it here.
  std::unique_lock guard(t.lock);
  auto found = t.registeredClasses.find(&cls);
  return found == t.registeredClasses.end() ? nullptr : found->second->DispTable(true);
}

void TDispatchWrapperData::GetPropertiesForClass(const TClassInfo& cls, std::vector<const TPropertyInfo*>& properties) {
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  // May create the list, hence the exclusive lock. For a class not cached before, this also fixes
  // a list without methods unless attributes expose some, so a wanted wider filter has to be
  // applied earlier.
  const TMemberList& list = CacheEntry(t, cls, PublishedPropertiesOnlyFilter());
  for (const auto& member : list.Members()) {
    if (!member->Property) continue;
    // Compares the properties' own names, not their script aliases, and entries the caller already
    // had are kept.
    const bool present = std::any_of(properties.begin(), properties.end(), [&](const TPropertyInfo* p) {
      return SameText(p->Name(), member->Property->Name());
    });
    if (!present) properties.push_back(member->Property);
  }
}

void TDispatchWrapperData::RegisterMember(const TClassInfo& cls, const std::string& methodName,
                                          const std::string& alias, TMemberType type) {
  const std::string scriptName = alias.empty() ? methodName : alias;
  Tables& t = TheTables();
  {
    std::unique_lock guard(t.lock);
    TMemberList& list = t.registeredMethods[&cls];
    // Checked before the reflection lookups, so repeating a taken name returns quietly, even with
    // a method that does not exist.
    if (list.Contains(scriptName)) return;
    if (!DeclaresMethods(cls)) throw Exception("No RTTI for class " + cls.Name());
    const TMethodInfo* method = cls.FindMethod(methodName);
    if (!method) throw Exception("No RTTI for method : " + methodName);
    auto member = MethodMember(*method, scriptName, type);
    if (alias != methodName) {
      // A script procedure takes its arguments as one array; code completion shows the typed
      // method of the alias's name instead.
      if (const TMethodInfo* typed = cls.FindMethod(alias); typed && typed != method) {
        member->ccParamList = ListableParams(*typed);
      }
    }
    list.Add(std::move(member));
    // Raised under the same lock as the addition, so no reader can see the new method while its
    // list still counts as complete.
    ++t.version;
  }
  // Outside the lock: the description cache reads these tables under its own.
  class_info::ClassInfoCache()->RemoveClassInfo(cls);
}

// Shares its table with RegisterMember, so the first registration of a script name wins across
// both. The callable needs no reflected method, and an empty one is refused even when the name is
// already taken.
void TDispatchWrapperData::RegisterScriptCallable(const TClassInfo& cls, const std::string& methodName,
                                                  const std::string& alias, TScriptMethod method) {
  if (!method) throw Exception("No RTTI for method : " + methodName);
  const std::string scriptName = alias.empty() ? methodName : alias;
  Tables& t = TheTables();
  {
    std::unique_lock guard(t.lock);
    TMemberList& list = t.registeredMethods[&cls];
    if (list.Contains(scriptName)) return;
    auto member = std::make_shared<TMemberData>();
    member->ScriptMethod = std::move(method);
    member->Alias = scriptName;
    member->MemberType = TMemberType::mtScriptFunc;
    list.Add(std::move(member));
    ++t.version;
  }
  class_info::ClassInfoCache()->RemoveClassInfo(cls);
}

// Returns the registered entries themselves, not clones, nearest class first; an alias met again
// in an ancestor is dropped. The shared pointers keep the entries alive after Cleanup.
std::vector<std::shared_ptr<const TMemberData>> GetRegisteredMethodsForClass(const TClassInfo& cls) {
  Tables& t = TheTables();
  std::shared_lock guard(t.lock);
  std::vector<std::shared_ptr<const TMemberData>> methods;
  NameSet seen;
  for (const TClassInfo* c = &cls; !IsRoot(c); c = c->Parent()) {
    auto found = t.registeredMethods.find(c);
    if (found == t.registeredMethods.end()) continue;
    for (const auto& member : found->second.Members()) {
      if (seen.insert(member->Alias).second) methods.push_back(member);
    }
  }
  return methods;
}

void TDispatchWrapperData::RegisterIndexedPropertyAccessor(const TClassInfo& cls, const std::string& name,
                                                           TIndexedPropertyAccessorClass accessorClass) {
  if (!accessorClass) return;
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  auto& accessors = t.indexed[&cls];
  for (const auto& entry : accessors) {
    if (SameText(entry.first, name)) return;
  }
  accessors.emplace_back(name, std::move(accessorClass));
  ++t.version;
}

void TDispatchWrapperData::RegisterWrapper(const TClassInfo& cls, TDispatchWrapperClass wrapperClass) {
  if (!wrapperClass) return;
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  // Inserts only when the class has no entry, so the first wrapper class registered stays.
  t.wrapperClasses.emplace(&cls, std::move(wrapperClass));
}

TDispatchWrapperClass TDispatchWrapperData::GetWrapperClass(const TClassInfo& cls) {
  Tables& t = TheTables();
  std::shared_lock guard(t.lock);
  for (const TClassInfo* c = &cls; !IsRoot(c); c = c->Parent()) {
    // Returns a copy, so the caller can run it after the lock is released and it may use these
    // tables itself.
    if (auto found = t.wrapperClasses.find(c); found != t.wrapperClasses.end()) return found->second;
  }
  return nullptr;
}

void TDispatchWrapperData::RegisterClass(const TClassInfo& cls, const TMemberListFilter& filter) {
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  const TClassInfo* cacheClass = &cls;
  // The instance list is cached for the nearest class with its own wrapper class, or for cls when
  // there is none. Wrapper classes must therefore be registered first to be taken into account.
  for (const TClassInfo* c = &cls; !IsRoot(c); c = c->Parent()) {
    if (t.wrapperClasses.count(c)) {
      cacheClass = c;
      break;
    }
  }
  CacheEntry(t, *cacheClass, filter);
  if (t.registeredClasses.count(&cls)) return;
  auto list = std::make_shared<TMemberList>();
  // This list is chosen by method kind alone; the filter affects only the instance list above. The
  // walk includes TObject, and a derived constructor hides an ancestor's of the same script name.
  for (const TClassInfo* c = &cls; c; c = c->Parent()) {
    for (const auto& method : c->OwnMethods()) {
      const TMethodKind kind = method->Kind();
      if (kind != TMethodKind::mkConstructor && kind != TMethodKind::mkClassProcedure &&
          kind != TMethodKind::mkClassFunction) {
        continue;
      }
      std::string name = GetMemberAlias(method->Name(), method->Attributes());
      if (name.empty() || list->Contains(name)) continue;
      list->Add(MethodMember(*method, std::move(name), TMemberType::mtRttiMember));
    }
  }
  t.registeredClasses.emplace(&cls, std::move(list));
}

// A repeated name replaces the value in place and keeps its position: registering A, B and A again
// leaves A at 0 with the new value, B at 1, and the generation raised by three.
void TDispatchWrapperData::RegisterConstant(const std::string& name, const TVariant& value) {
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  ++t.constantsGeneration;
  if (auto found = t.constantIndex.find(name); found != t.constantIndex.end()) {
    t.constants[found->second].second = value;
    return;
  }
  t.constantIndex.emplace(name, t.constants.size());
  t.constants.emplace_back(name, value);
}

// A script engine starting reads the constants: the packages whose loading was put off add
// theirs first.
std::vector<std::pair<std::string, TVariant>> TDispatchWrapperData::Constants() {
  // Must come before the lock is taken, since the packages register their constants through
  // RegisterConstant, which needs it exclusively.
  DemandDeferredPackages();
  Tables& t = TheTables();
  std::shared_lock guard(t.lock);
  return t.constants;
}

// Loads the deferred packages too, so the number already counts their constants. Read it before
// calling Constants: a change between the two calls then makes the snapshot look stale rather than
// current.
uint64_t TDispatchWrapperData::ConstantsGeneration() {
  DemandDeferredPackages();
  Tables& t = TheTables();
  std::shared_lock guard(t.lock);
  return t.constantsGeneration;
}

std::vector<const TClassInfo*> TDispatchWrapperData::RegisteredClasses() {
  Tables& t = TheTables();
  std::shared_lock guard(t.lock);
  std::vector<const TClassInfo*> classes;
  classes.reserve(t.registeredClasses.size());
  for (const auto& entry : t.registeredClasses) classes.push_back(entry.first);
  return classes;
}

// The table shares ownership of the object until Cleanup.
void TDispatchWrapperData::RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) {
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  for (const auto& entry : t.globalObjects) {
    if (entry.first == name) return;
  }
  t.globalObjects.emplace_back(name, object);
}

std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> TDispatchWrapperData::GlobalObjects() {
  Tables& t = TheTables();
  std::shared_lock guard(t.lock);
  return t.globalObjects;
}

void TDispatchWrapperData::RegisterGlobalWrapper(const TClassInfo& cls) {
  Tables& t = TheTables();
  std::unique_lock guard(t.lock);
  if (std::find(t.globalWrappers.begin(), t.globalWrappers.end(), &cls) == t.globalWrappers.end()) {
    t.globalWrappers.push_back(&cls);
  }
  // Has an effect only if the class has no cached list yet; an earlier list stays, whatever its
  // filter allowed.
  CacheEntry(t, cls, PublicAndPublishedMethodsFilter());
}

std::vector<const TClassInfo*> TDispatchWrapperData::GlobalWrappers() {
  Tables& t = TheTables();
  std::shared_lock guard(t.lock);
  return t.globalWrappers;
}

// Objects whose last owner is a table are destroyed while the lock is held, so their destructors
// must not call back in here.
void TDispatchWrapperData::Cleanup() {
  Tables& t = TheTables();
  {
    std::unique_lock guard(t.lock);
    t.registeredMethods.clear();
    t.wrapperClasses.clear();
    t.constants.clear();
    t.constantIndex.clear();
    t.globalWrappers.clear();
    t.rttiCache.clear();
    t.indexed.clear();
    t.registeredClasses.clear();
    t.globalObjects.clear();
    t.completedAt.clear();
    // The counters move on instead of restarting at 1, so a generation remembered from before
    // cannot match again.
    ++t.version;
    ++t.constantsGeneration;
  }
  // The class descriptions were built from these tables: every class inherits from the root.
  class_info::ClassInfoCache()->RemoveClassInfo(TObject::StaticClass());
}

}  // namespace quillon
