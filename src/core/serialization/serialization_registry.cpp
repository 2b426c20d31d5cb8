#include "core/serialization/serialization_registry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "core/base/names.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/property_info.h"
#include "core/serialization/serialization_registry_reset.h"
#include "core/utils/deferred_packages.h"

namespace quillon {

namespace {

// Registration happens at start-up, look-ups from any thread afterwards; a shared lock keeps a
// late registration (a plug-in loaded while another project is being read) from racing them.
struct RegistryState {
  std::shared_mutex mutex;
  NameMap<TSerializationRegistry::TSerializationInfo> bySerializeName;
  NameMap<const TClassInfo*> byClassName;
  std::unordered_map<const TClassInfo*, std::string> serializeNameOf;
  NameMap<std::string> formerClassNames;
  std::unordered_map<const TEnumTypeInfo*, NameMap<std::string>> enumAliases;
  NameMap<TTypeConversionFunc> conversions;

  std::shared_mutex cacheMutex;
  std::unordered_map<const TClassInfo*, std::unique_ptr<TRttiCacheItem>> cache;

  std::mutex settingsMutex;
  std::string fileEncoding = "UTF-16";
  TClassNotFoundProc classNotFound;
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

std::string ConversionKey(std::string_view oldTypeName, std::string_view newTypeName) {
  return LowerAscii(oldTypeName) + "_" + LowerAscii(newTypeName);
}

}  // namespace

void TSerializationRegistry::RegisterClassInfo(const TClassInfo& cls, std::string_view serializeName,
                                               bool implementsSerializeAs) {
  if (cls.SerializeClassAlias()) RegisterClassAlias(cls, *cls.SerializeClassAlias());

  std::string name(serializeName);
  if (name.empty() && cls.SerializeAs()) name = *cls.SerializeAs();
  if (name.empty()) {
    // A class without a name of its own stays unknown to readers, unless it is the base class
    // itself, the old root action class, or names its instances itself.
    const bool namesItself = implementsSerializeAs || cls.Name() == "TKWAction" ||
                             cls.Name() == "TSerializableObject";
    if (!namesItself) return;
    name = cls.Name();
  }
  name = LowerAscii(name);

  RegistryState& s = State();
  std::unique_lock lock(s.mutex);
  s.serializeNameOf[&cls] = name;
  s.byClassName[LowerAscii(cls.Name())] = &cls;
  // The class registered first keeps a name; a later class gets neither the name nor aliases.
  if (s.bySerializeName.count(name)) return;
  s.bySerializeName[name] = {&cls, {}};
  for (const std::string& alias : cls.SerializeAsAliases()) s.bySerializeName[LowerAscii(alias)] = {&cls, {}};
}

void TSerializationRegistry::RegisterClassAlias(const TClassInfo& cls, std::string_view oldClassName) {
  RegistryState& s = State();
  std::unique_lock lock(s.mutex);
  s.formerClassNames[LowerAscii(oldClassName)] = cls.Name();
}

void TSerializationRegistry::RegisterProxy(const TClassInfo& proxyClass, std::string_view serializeName,
                                           std::string_view id) {
  RegistryState& s = State();
  std::unique_lock lock(s.mutex);
  const std::string key = LowerAscii(serializeName);
  if (s.bySerializeName.count(key)) {
    throw Exception("Serialization type name : " + std::string(serializeName) + " is already registered!");
  }
  s.bySerializeName[key] = {&proxyClass, std::string(id)};
}

void TSerializationRegistry::RegisterEnumValueAlias(const TEnumTypeInfo& enumType, std::string_view oldName,
                                                    std::string_view newName) {
  RegistryState& s = State();
  std::unique_lock lock(s.mutex);
  s.enumAliases[&enumType][std::string(oldName)] = std::string(newName);
}

void TSerializationRegistry::RegisterTypeConversion(std::string_view oldTypeName, std::string_view newTypeName,
                                                    TTypeConversionFunc conversion) {
  RegistryState& s = State();
  std::unique_lock lock(s.mutex);
  s.conversions[ConversionKey(oldTypeName, newTypeName)] = std::move(conversion);
}

const TClassInfo* TSerializationRegistry::FindClass(std::string_view serializeName, std::string* id) {
  RegistryState& s = State();
  {
    std::shared_lock lock(s.mutex);
    auto it = s.bySerializeName.find(serializeName);
    if (it != s.bySerializeName.end()) {
      if (id) *id = it->second.ID;
      return it->second.ClassType;
    }
  }
  // A name nothing registered may belong to a package not loaded yet.
  if (DemandDeferredPackages()) return FindClass(serializeName, id);
  if (id) id->clear();
  return nullptr;
}

const TClassInfo* TSerializationRegistry::FindClassByClassName(std::string_view className) {
  const std::string current = GetClassAlias(className);
  RegistryState& s = State();
  {
    std::shared_lock lock(s.mutex);
    auto it = s.byClassName.find(current);
    if (it != s.byClassName.end()) return it->second;
  }
  // A package loaded now may bring the class, or the alias that leads to it.
  if (DemandDeferredPackages()) return FindClassByClassName(className);
  return nullptr;
}

std::string TSerializationRegistry::FindSerializeName(const TClassInfo& cls) {
  RegistryState& s = State();
  std::shared_lock lock(s.mutex);
  auto it = s.serializeNameOf.find(&cls);
  return it == s.serializeNameOf.end() ? std::string() : it->second;
}

std::string TSerializationRegistry::GetClassAlias(std::string_view oldClassName) {
  RegistryState& s = State();
  std::shared_lock lock(s.mutex);
  auto it = s.formerClassNames.find(oldClassName);
  return it == s.formerClassNames.end() ? std::string(oldClassName) : it->second;
}

std::string TSerializationRegistry::GetEnumValueAlias(const TEnumTypeInfo& enumType, std::string_view oldName) {
  RegistryState& s = State();
  std::shared_lock lock(s.mutex);
  auto list = s.enumAliases.find(&enumType);
  if (list == s.enumAliases.end()) return std::string(oldName);
  auto it = list->second.find(oldName);
  if (it == list->second.end() || it->second.empty()) return std::string(oldName);
  return it->second;
}

TTypeConversionFunc TSerializationRegistry::GetTypeConvertor(std::string_view oldTypeName,
                                                             std::string_view newTypeName) {
  RegistryState& s = State();
  std::shared_lock lock(s.mutex);
  auto it = s.conversions.find(ConversionKey(oldTypeName, newTypeName));
  return it == s.conversions.end() ? TTypeConversionFunc() : it->second;
}

void ResetSerializationRegistryForTests() {
  RegistryState& s = State();
  std::unique_lock lock(s.mutex);
  s.bySerializeName.clear();
  s.byClassName.clear();
  s.serializeNameOf.clear();
  s.formerClassNames.clear();
  s.enumAliases.clear();
  s.conversions.clear();
}

std::string GetSerializeName(TObject& object) {
  if (auto* self = dynamic_cast<ISerializeAs*>(&object)) return self->GetSerializeAs();
  return TSerializationRegistry::FindSerializeName(object.ClassType());
}

const TRttiCacheItem& GetObjectTypeInfo(TObject& object) {
  // Keyed by class rather than by name: two classes can share a serialization name (the second
  // registration is ignored for reading), and each must walk its own properties. Items live as
  // long as the process, so each thread remembers the ones it has seen and a hit takes no lock.
  const TClassInfo& cls = object.ClassType();
  thread_local std::unordered_map<const TClassInfo*, const TRttiCacheItem*> seen;
  if (auto hit = seen.find(&cls); hit != seen.end()) return *hit->second;

  RegistryState& s = State();
  const TRttiCacheItem* item = nullptr;
  {
    std::shared_lock lock(s.cacheMutex);
    if (auto found = s.cache.find(&cls); found != s.cache.end()) item = found->second.get();
  }
  if (!item) {
    auto made = std::make_unique<TRttiCacheItem>();
    made->rType = &cls;
    made->typeName = GetSerializeName(object);
    made->props = cls.Properties();
    std::stable_sort(made->props.begin(), made->props.end(), [](const TPropertyInfo* a, const TPropertyInfo* b) {
      return CompareText(a->Name(), b->Name()) < 0;
    });
    std::unique_lock lock(s.cacheMutex);
    // Another thread may have built the same list meanwhile; the first one stays.
    item = s.cache.try_emplace(&cls, std::move(made)).first->second.get();
  }
  seen.emplace(&cls, item);
  return *item;
}

std::string GetFileEncoding() {
  RegistryState& s = State();
  std::lock_guard lock(s.settingsMutex);
  return s.fileEncoding;
}

void SetFileEncoding(std::string encoding) {
  RegistryState& s = State();
  std::lock_guard lock(s.settingsMutex);
  s.fileEncoding = std::move(encoding);
}

TEncodingType GetDefaultFileEncoding() { return GetFileEncoding() == "UTF-8" ? UTF8 : UTF16; }

TClassNotFoundProc GetClassNotFoundProc() {
  RegistryState& s = State();
  std::lock_guard lock(s.settingsMutex);
  return s.classNotFound;
}

void SetClassNotFoundProc(TClassNotFoundProc proc) {
  RegistryState& s = State();
  std::lock_guard lock(s.settingsMutex);
  s.classNotFound = std::move(proc);
}

}  // namespace quillon
