/*
 * Holds the untemplated half of service registration and lookup. Register files a record under a
 * key made from interface and name; Resolve finds that record and lets it supply the instance.
 * Unnamed lookups can skip the dictionary through the caller's cache, which keeps a raw record
 * pointer and counts only while its generation equals the container's.
 */
#include "core/ioc/core_ioc.h"

#include <string>
#include <utility>

#include "core/ioc/ioc_dictionary.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/ioc/ioc_registration.h"

namespace quillon {
namespace ioc_detail {

namespace {

[[noreturn]] void RaiseNotRegistered(std::string_view interfaceName) {
  throw EIoCResolutionException("No implementation registered for type " + std::string(interfaceName));
}

// The dictionary owns the record, so the generation must match before the pointer is used. A new
// cache holds a null record and therefore misses whatever the generation is.
TIoCRegistration* CachedRecord(const TIoCRecordCache& cache) {
  if (cache.Generation.load(std::memory_order_acquire) != IocContainerGeneration()) return nullptr;
  return cache.Record.load(std::memory_order_acquire);
}

TIoCRegistration& FindRecord(std::string_view interfaceIid, std::string_view interfaceName, std::string_view name,
                             TIoCRecordCache* cache) {
  // Taken before the lookup: if the generation moves on meanwhile, the cache gets the older number
  // and the next Resolve searches again.
  const std::uint64_t generation = IocContainerGeneration();
  TIoCDictionary& dictionary = IocContainerInfo();
  // The bare IID serves as the unnamed key, so IocKey must give exactly that for an empty name,
  // since Register always goes through it.
  TIoCRegistration* record =
      name.empty() ? dictionary.Find(interfaceIid) : dictionary.Find(IocKey(interfaceIid, name));
  if (!record) RaiseNotRegistered(interfaceName);
  if (cache) {
    // The record is stored before its generation, so a thread that sees the new generation also
    // sees this record. The reverse order could pair the new generation with an old pointer.
    cache->Record.store(record, std::memory_order_release);
    cache->Generation.store(generation, std::memory_order_release);
  }
  return *record;
}

}  // namespace

void Register(std::string_view interfaceIid, std::string_view interfaceName, std::string_view name,
              TActivatorDelegate implClass, TActivatorDelegate activatorDelegate, bool singleton) {
  TIoCDictionary& dictionary = IocContainerInfo();
  auto record = std::make_unique<TIoCRegistration>(dictionary.Lock(), interfaceIid, interfaceName,
                                                   std::move(implClass), std::move(activatorDelegate), singleton);
  if (!dictionary.Add(IocKey(interfaceIid, name), std::move(record))) {
    throw EIoCException("An implementation for type " + std::string(interfaceName) + " with name " +
                        std::string(name) + " is already registered with IoC");
  }
}

std::shared_ptr<IInterface> Resolve(std::string_view interfaceIid, std::string_view interfaceName,
                                    std::string_view name, TIoCRecordCache* cache) {
  TIoCRegistration* record = cache ? CachedRecord(*cache) : nullptr;
  if (!record) record = &FindRecord(interfaceIid, interfaceName, name, cache);
  return record->Resolve();
}

void ReleaseSingleton(std::string_view interfaceIid, std::string_view interfaceName) {
  TIoCRegistration* record = IocContainerInfo().Find(interfaceIid);
  if (!record) RaiseNotRegistered(interfaceName);
  // The record itself stays registered, so cached pointers to it remain good.
  record->ReleaseInstance();
}

void RaiseNotImplemented(std::string_view interfaceName) {
  const std::string name(interfaceName);
  throw EIoCResolutionException("The Implementation registered for type " + name + " does not actually implement " +
                                name);
}

}  // namespace ioc_detail

void TCoreIoC::ReleaseSingletons() { IocContainerCleanUp(); }

}  // namespace quillon
