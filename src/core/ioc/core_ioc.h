// The service container: units register an implementation for an interface once, as a
// singleton or a transient service, and any code (plug-ins included) resolves it by interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "core/base/class_answer.h"
#include "core/base/interface.h"
#include "core/base/type_name.h"
#include "core/ioc/ioc_activator.h"

namespace quillon {

class TIoCRegistration;

// The templates below are thin: everything stateful lives in quillon_core, so a module loaded
// with dlopen(RTLD_LOCAL) works on the process's one dictionary.
namespace ioc_detail {

// Where one resolving instantiation remembers its record, valid while the container's
// generation is the one stored here.
struct TIoCRecordCache {
  std::atomic<std::uint64_t> Generation{0};
  std::atomic<TIoCRegistration*> Record{nullptr};
};

template <class TInterface>
inline TIoCRecordCache kRecordCache;

// Computed once by the compiler: the resolve path must not parse the type name on every call.
template <class TInterface>
inline constexpr std::string_view kInterfaceName = TypeName<TInterface>();

template <class TInterface>
constexpr void CheckInterface() {
  static_assert(std::is_base_of_v<IInterface, TInterface>, "a service is an interface deriving from IInterface");
  static_assert(std::is_same_v<TInterface, IInterface> || TInterface::IID != IInterface::IID,
                "the interface does not declare its own IID");
}

void Register(std::string_view interfaceIid, std::string_view interfaceName, std::string_view name,
              TActivatorDelegate implClass, TActivatorDelegate activatorDelegate, bool singleton);
// `cache` may be empty; it is used only for the unnamed registration.
std::shared_ptr<IInterface> Resolve(std::string_view interfaceIid, std::string_view interfaceName,
                                    std::string_view name, TIoCRecordCache* cache);
void ReleaseSingleton(std::string_view interfaceIid, std::string_view interfaceName);
[[noreturn]] void RaiseNotImplemented(std::string_view interfaceName);

}  // namespace ioc_detail

class TCoreIoCRegister {
 public:
  // Binds TInterface (and the registration name, compared case-insensitively) to
  // TImplementation, made with its parameterless constructor. Raises EIoCException when the
  // pair is already registered.
  template <class TInterface, class TImplementation>
  static void RegisterType(bool singleton, std::string_view name = {}) {
    ioc_detail::CheckInterface<TInterface>();
    ioc_detail::Register(TInterface::IID, ioc_detail::kInterfaceName<TInterface>, name,
                         &TClassActivator::CreateInstance<TInterface, TImplementation>, nullptr, singleton);
  }

  // As above, with a delegate that makes the instance.
  template <class TInterface>
  static void RegisterType(bool singleton, TActivatorDelegate activatorDelegate, std::string_view name = {}) {
    ioc_detail::CheckInterface<TInterface>();
    ioc_detail::Register(TInterface::IID, ioc_detail::kInterfaceName<TInterface>, name, nullptr,
                         std::move(activatorDelegate), singleton);
  }
};

class TCoreIoC {
 public:
  // A new instance of a transient service, or the shared instance of a singleton (made on the
  // first call). Raises EIoCResolutionException when nothing is registered, when the delegate
  // makes nothing, or when the instance is not a TInterface; a constructor's exception passes.
  template <class TInterface>
  static std::shared_ptr<TInterface> Resolve(std::string_view name = {}) {
    ioc_detail::CheckInterface<TInterface>();
    std::shared_ptr<IInterface> instance =
        ioc_detail::Resolve(TInterface::IID, ioc_detail::kInterfaceName<TInterface>, name,
                            name.empty() ? &ioc_detail::kRecordCache<TInterface> : nullptr);
    // The cast is remembered per class: services are resolved on every step of a run.
    if (auto* typed = ClassCast<TInterface>(instance.get())) {
      return std::shared_ptr<TInterface>(std::move(instance), typed);
    }
    ioc_detail::RaiseNotImplemented(ioc_detail::kInterfaceName<TInterface>);
  }

  // Drops the shared instance of TInterface's unnamed singleton registration, so the next
  // Resolve makes a new one; the instance dies with its last user. A transient registration is
  // left alone. Raises EIoCResolutionException when TInterface is not registered.
  template <class TInterface>
  static void ReleaseSingleton() {
    ioc_detail::CheckInterface<TInterface>();
    ioc_detail::ReleaseSingleton(TInterface::IID, ioc_detail::kInterfaceName<TInterface>);
  }

  // Empties the container: every registration and the container's references to singleton
  // instances go. The host calls it at shutdown, when no other thread uses the container.
  static void ReleaseSingletons();
};

}  // namespace quillon
