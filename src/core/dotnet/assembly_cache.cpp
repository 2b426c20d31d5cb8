/*
 * Keeps one application domain and a table of the assemblies loaded into it, both guarded by
 * lock_, while the unload listeners have a lock of their own. A load first makes sure of the
 * domain, then answers from the table or asks the domain and remembers the result. An unload tells
 * the listeners outside both locks, then drops the assemblies and the domain, and the next load
 * starts over with a new one. The runtime must be started before a domain is first needed, because
 * the host raises otherwise.
 */
#include "core/dotnet/assembly_cache.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/base/exception.h"
#include "core/base/instance_slot.h"
#include "core/dotnet/check_managed.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/clr_options.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_utils.h"
#include "platform/clr/clr_exception.h"

namespace quillon {

namespace {

constexpr std::string_view kAssembliesFolder = "ActionDefs/Assemblies/";
constexpr std::string_view kDomainName = "Tessera5";

TInstanceSlot<IAssemblyCache>& CacheSlot() {
  static TInstanceSlot<IAssemblyCache> slot;
  return slot;
}

bool UnloadOnBuildEndOption() {
  try {
    const auto options = clr_options::CLROptions();
    return options && options->GetUnloadOnBuildEnd();
  } catch (const Exception&) {
    // Without the options service there are no options asking for the unload.
    return false;
  }
}

}  // namespace

// AppPath and UseCustomAppDomain are read once, here, so a later change of the setting reaches
// only a cache made afterwards.
TAssemblyCacheContext DefaultAssemblyCacheContext() {
  TAssemblyCacheContext context;
  context.Host = [] { return CLRHost(); };
  context.FrameWorks = [] { return DotNetFrameWorkInfoService(); };
  context.UnloadOnBuildEnd = &UnloadOnBuildEndOption;
  context.AppPath = TPathUtils::GetAppPath();
  context.UseCustomAppDomain = clr_options::GetUseCustomAppDomain();
  return context;
}

TKWAssemblyCache::TKWAssemblyCache(TAssemblyCacheContext context) : context_(std::move(context)) {}

TKWAssemblyCache::~TKWAssemblyCache() = default;

std::shared_ptr<_AppDomain> TKWAssemblyCache::GetDomain() {
  std::lock_guard guard(lock_);
  EnsureDomain();
  return domain_;
}

// GetDomain and LoadAssembly come here with lock_ already held, which works because the mutex is
// recursive. False means the host gave no domain; an unknown framework version or a failed managed
// call raises instead.
bool TKWAssemblyCache::EnsureDomain() {
  std::lock_guard guard(lock_);
  if (domain_) return true;
  const auto framework = context_.FrameWorks()->GetFrameWorkByVersion(hostedVersion_);
  if (!framework) throw Exception(".NET Framework " + hostedVersion_ + " not found.");
  // The path is relative to the application base: with a base of "C:/App/" and a framework
  // directory of "v4", the domain also looks in "C:/App/ActionDefs/Assemblies/v4".
  const std::string privatePath = std::string(kAssembliesFolder) + framework->GetCustomActionDirectory();
  const auto host = context_.Host();
  std::shared_ptr<_AppDomain> domain;
  if (context_.UseCustomAppDomain) {
    const auto setup = host->CreateDomainSetup();
    CheckManaged(setup->put_ApplicationBase(context_.AppPath));
    host->CreateDomain(std::string(kDomainName), setup, domain, nullptr);
  } else {
    domain = host->GetDefaultDomain();
  }
  if (!domain) return false;
  domain_ = domain;
  CheckManaged(domain->AppendPrivatePath(privatePath));
  return true;
}

void TKWAssemblyCache::LoadAssembly(const std::string& name, std::shared_ptr<_Assembly>& assembly) {
  assembly.reset();
  std::lock_guard guard(lock_);
  if (!EnsureDomain()) return;
  const std::string key = name.find(',') != std::string::npos ? name : ChangeFileExt(name, "");
  if (auto found = assemblies_.find(key); found != assemblies_.end()) {
    assembly = found->second;
    return;
  }
  std::shared_ptr<_Assembly> loaded;
  try {
    CheckManaged(domain_->Load_2(key, loaded));
  } catch (const ECLRException& e) {
    // Just this exact text, with the key in it, starts the search for other versions; a different
    // failure goes on unchanged.
    if (e.Message() != "File or assembly name " + key + ", or one of its dependencies, was not found.") throw;
    const std::string versions = VersionsHolding(name);
    if (versions.empty()) throw e.Clone({});
    throw e.Clone("Assembly " + key + " is only available under CLR version(s) " + versions +
                  ". To change your CLR version, go to Tools->Options->Dot Net Tools->CLR Hosting.");
  }
  // An empty result is not remembered, so the next call asks the domain again.
  if (!loaded) return;
  assemblies_.emplace(key, loaded);
  assembly = std::move(loaded);
}

std::string TKWAssemblyCache::VersionsHolding(const std::string& name) const {
  const std::string fileName = ChangeFileExt(name, ".dll");
  std::vector<std::string> folders;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(context_.AppPath + std::string(kAssembliesFolder), error)) {
    std::error_code ignored;
    if (entry.is_directory(ignored)) folders.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting keeps the message stable. With the file in "1.0",
  // "2.0" and "4.0" the answer is "2.0, 4.0".
  std::sort(folders.begin(), folders.end());
  std::string versions;
  for (const std::string& folder : folders) {
    // The oldest folder is never offered as a choice.
    if (folder == "1.0") continue;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(context_.AppPath + std::string(kAssembliesFolder) + folder + "/" + fileName,
                                          ignored)) {
      continue;
    }
    if (!versions.empty()) versions += ", ";
    versions += folder;
  }
  return versions;
}

void TKWAssemblyCache::UnloadDomain() {
  {
    std::lock_guard guard(lock_);
    if (!domain_ || !context_.UseCustomAppDomain) return;
  }
  // Told from a copy outside the lock: a listener may unregister itself while it is told.
  std::vector<TListener> listeners;
  {
    std::lock_guard guard(listenerLock_);
    listeners = listeners_;
  }
  for (const TListener& listener : listeners) {
    // The locked pointer keeps the listener alive during the call, even when it gives up its last
    // other owner, as TWrapperFactory may through its slot. A listener already destroyed is
    // skipped.
    if (auto object = listener.Object.lock()) object->NotifyUnloadPending();
  }
  std::lock_guard guard(lock_);
  // Looked at again because a listener or another thread may have cleared or unloaded the domain
  // while the lock was free.
  if (!domain_) return;
  assemblies_.clear();
  context_.Host()->UnloadDomain(domain_);
  domain_.reset();
}

// CheckManaged calls this when a call reports that the domain is already unloaded, so there is
// nothing left to unload.
void TKWAssemblyCache::Clear() {
  std::lock_guard guard(lock_);
  assemblies_.clear();
  domain_.reset();
}

void TKWAssemblyCache::NotifyBuildEnd() {
  if (context_.UseCustomAppDomain && context_.UnloadOnBuildEnd && context_.UnloadOnBuildEnd()) UnloadDomain();
}

void TKWAssemblyCache::AddUnloadNotify(const std::shared_ptr<IAppDomainUnloadNotify>& listener) {
  if (!listener) return;
  std::lock_guard guard(listenerLock_);
  listeners_.push_back(TListener{listener.get(), listener});
}

// Compared by address because a listener that leaves from its destructor, as TWrapperFactory does,
// can no longer be reached through its weak pointer.
void TKWAssemblyCache::RemoveUnloadNotify(const IAppDomainUnloadNotify* listener) {
  std::lock_guard guard(listenerLock_);
  auto found = std::find_if(listeners_.begin(), listeners_.end(),
                            [&](const TListener& entry) { return entry.Identity == listener; });
  if (found != listeners_.end()) listeners_.erase(found);
}

std::shared_ptr<IAssemblyCache> CoreAssemblyCache() {
  return CacheSlot().GetOrMake([] { return std::make_shared<TKWAssemblyCache>(DefaultAssemblyCacheContext()); });
}

std::shared_ptr<IAssemblyCache> CoreAssemblyCacheIfMade() { return CacheSlot().Get(); }

std::shared_ptr<IAssemblyCache> SetCoreAssemblyCache(std::shared_ptr<IAssemblyCache> cache) {
  return CacheSlot().Replace(std::move(cache));
}

}  // namespace quillon
