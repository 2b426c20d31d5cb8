// The process-wide registration dictionary of the service container: registration records by
// key, and the container's re-entrant lock. Every module of the process works on this one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/names.h"

namespace quillon {

class TIoCRegistration;

class TIoCDictionary {
 public:
  TIoCDictionary();
  TIoCDictionary(const TIoCDictionary&) = delete;
  TIoCDictionary& operator=(const TIoCDictionary&) = delete;
  ~TIoCDictionary();

  // Takes the record under `key`; false (and the record dropped) when the key is taken.
  bool Add(std::string key, std::unique_ptr<TIoCRegistration> record);
  // Empty when nothing is registered under `key` (compared case-insensitively).
  TIoCRegistration* Find(std::string_view key) const;

  // Held while instances are made, so that constructors may resolve other services.
  std::recursive_mutex& Lock() { return lock_; }

 private:
  std::recursive_mutex lock_;  // declared first: the records refer to it until they die
  // Only guards the map's shape; never held while user code runs.
  mutable std::mutex recordsLock_;
  NameMap<std::unique_ptr<TIoCRegistration>> records_;
};

// The key of an interface's registration: its IID, then "_" and the lower-cased name when a
// registration name is given.
std::string IocKey(std::string_view interfaceIid, std::string_view name);

// The dictionary, created on first use; two threads that come first at once share one.
TIoCDictionary& IocContainerInfo();

// Frees every registration record (dropping the container's references to singleton instances)
// and the dictionary; the next use starts an empty one. Only while no other thread uses the
// container.
void IocContainerCleanUp();

// Changes whenever IocContainerCleanUp frees records, so that a remembered record pointer can
// be checked for validity without a lock.
std::uint64_t IocContainerGeneration();

}  // namespace quillon
