/*
 * Binds the managed runtime to the process, starts and stops it, and passes domain requests on to
 * its hosting interface. Start must succeed before domains, setups or evidence can be made, since
 * those calls go through StartedHost, which raises while nothing runs. The state is guarded by
 * lock_, but domain calls work on a copy of the host pointer and so run outside the lock. CLRHost
 * gives the process-wide host without starting it.
 */
#include "core/dotnet/clr_host.h"

#include <utility>

#include "core/base/exception.h"
#include "core/base/instance_slot.h"
#include "platform/clr/clr_runtime_binding.h"
#include "platform/clr/cor_error.h"

namespace quillon {

namespace {

constexpr std::string_view kFlavours[] = {"wks", "svr"};

TInstanceSlot<IQLCLRHost>& HostSlot() {
  static TInstanceSlot<IQLCLRHost> slot;
  return slot;
}

}  // namespace

// A flavour other than rtServer counts as workstation and gives "wks".
std::string_view RuntimeFlavourText(TCLRRuntimeType flavour) { return kFlavours[flavour == rtServer ? 1 : 0]; }

TQLCLRHost::TQLCLRHost(std::shared_ptr<IClrRuntimeBinding> binding) : binding_(std::move(binding)) {}

TQLCLRHost::~TQLCLRHost() = default;

bool TQLCLRHost::GetIsStarted() {
  std::lock_guard guard(lock_);
  return isStarted_;
}

bool TQLCLRHost::GetCanStart() {
  std::lock_guard guard(lock_);
  return !unloaded_;
}

bool TQLCLRHost::Start(const std::string& version, TCLRRuntimeType flavour, uint32_t startupFlags) {
  std::lock_guard guard(lock_);
  if (isStarted_) return false;
  // A binding given to the constructor wins; without one the process's binding is looked up at
  // each start.
  const std::shared_ptr<IClrRuntimeBinding> binding = binding_ ? binding_ : ClrRuntimeBinding();
  // A library that failed to load is tried again at the next start.
  if (!binding->Load()) return false;
  std::shared_ptr<IInterface> bound;
  binding->BindToRuntime(version, RuntimeFlavourText(flavour), startupFlags, CLSID_CorRuntimeHost,
                         ICorRuntimeHost::IID, bound);
  auto host = Supports<ICorRuntimeHost>(bound);
  // Success is judged by the interface that came back. Without it the fields stay as they were.
  if (!host) return false;
  runtimeHost_ = std::move(host);
  // Just S_OK counts as started. The bound host is kept even when this fails, so GetRuntimeHost
  // can answer a host that is not running.
  isStarted_ = runtimeHost_->Start() == S_OK;
  return isStarted_;
}

void TQLCLRHost::Stop() {
  std::lock_guard guard(lock_);
  if (!isStarted_) return;
  runtimeHost_->Stop();
  isStarted_ = false;
  // From here on GetCanStart answers false. The host pointer is kept, so GetRuntimeHost still
  // returns it.
  unloaded_ = true;
}

std::shared_ptr<ICorRuntimeHost> TQLCLRHost::GetRuntimeHost() {
  std::lock_guard guard(lock_);
  return runtimeHost_;
}

std::shared_ptr<ICorRuntimeHost> TQLCLRHost::StartedHost() {
  std::lock_guard guard(lock_);
  if (!isStarted_) throw Exception("CLR not loaded!");
  return runtimeHost_;
}

std::shared_ptr<_AppDomain> TQLCLRHost::GetDefaultDomain() {
  const auto host = StartedHost();
  std::shared_ptr<IInterface> domain;
  host->GetDefaultDomain(domain);
  return Supports<_AppDomain>(domain);
}

// Raises when no setup can be had, unlike the default domain and the evidence, which come back
// empty when the runtime gives none.
std::shared_ptr<IAppDomainSetup> TQLCLRHost::CreateDomainSetup() {
  const auto host = StartedHost();
  std::shared_ptr<IInterface> object;
  const HRESULT status = host->CreateDomainSetup(object);
  if (!Succeeded(status)) throw Exception("Failed to Create AppDomain Setup : " + DispatchResultText(status));
  auto setup = Supports<IAppDomainSetup>(object);
  if (!setup) throw Exception("CreateDomainSetup returned invalid interface type");
  return setup;
}

std::shared_ptr<_Evidence> TQLCLRHost::CreateEvidence() {
  const auto host = StartedHost();
  std::shared_ptr<IInterface> evidence;
  host->CreateEvidence(evidence);
  return Supports<_Evidence>(evidence);
}

void TQLCLRHost::CreateDomain(const std::string& friendlyName, const std::shared_ptr<IAppDomainSetup>& setup,
                              std::shared_ptr<_AppDomain>& domain, const std::shared_ptr<_Evidence>& evidence) {
  domain.reset();
  const auto host = StartedHost();
  std::shared_ptr<IInterface> made;
  // A failure leaves domain empty and raises nothing; the assembly cache's EnsureDomain then
  // answers false.
  if (host->CreateDomainEx(friendlyName, setup, evidence, made) == S_OK) domain = Supports<_AppDomain>(made);
}

// Uses GetRuntimeHost, not StartedHost, so a runtime that is not running gives a status instead of
// an exception.
HRESULT TQLCLRHost::UnloadDomain(const std::shared_ptr<_AppDomain>& domain) {
  const auto host = GetRuntimeHost();
  // Before a runtime was bound there is no domain of it to unload.
  if (!host) return E_FAIL;
  return host->UnloadDomain(domain);
}

std::shared_ptr<IQLCLRHost> CLRHost() {
  return HostSlot().GetOrMake([] { return std::make_shared<TQLCLRHost>(); });
}

std::shared_ptr<IQLCLRHost> SetCLRHost(std::shared_ptr<IQLCLRHost> host) { return HostSlot().Replace(std::move(host)); }

}  // namespace quillon
