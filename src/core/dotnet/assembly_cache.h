// The application domain in which every managed object of the engine lives, and the
// assemblies loaded into it by name, each once. The domain is unloaded on request after every
// registered listener was told.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/names.h"
#include "platform/clr/clr_interfaces.h"

namespace quillon {

class IDotNetFrameWorkInfoService;
class IQLCLRHost;

class IAppDomainUnloadNotify : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{11BC9E60-02A8-432C-8CD1-8F5E9F2D90DA}";
  // Just before the cache unloads its domain.
  virtual void NotifyUnloadPending() = 0;
};

class IAssemblyCache : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1BF0858E-31DA-4E5A-BF76-A4EE736C7F9B}";
  // The domain (made when none is held); none when none could be made.
  virtual std::shared_ptr<_AppDomain> GetDomain() = 0;
  // A name with a comma is a full display name and is kept whole; otherwise its extension is
  // dropped, so "A.dll" and "a" are one assembly. assembly stays empty when nothing loaded.
  virtual void LoadAssembly(const std::string& name, std::shared_ptr<_Assembly>& assembly) = 0;
  virtual bool EnsureDomain() = 0;
  // Tells the listeners, forgets the assemblies and unloads the domain; only a domain of the
  // cache's own (never the runtime's default one).
  virtual void UnloadDomain() = 0;
  // Forgets the assemblies and the domain without unloading or telling anyone.
  virtual void Clear() = 0;
  virtual bool GetUseCustomAppDomain() = 0;
  // When a run has ended: unloads the domain when the options ask for it.
  virtual void NotifyBuildEnd() = 0;
  // Listeners are held without keeping them alive, and told in registration order.
  virtual void AddUnloadNotify(const std::shared_ptr<IAppDomainUnloadNotify>& listener) = 0;
  // The first registration of the listener goes; an unknown one is ignored.
  virtual void RemoveUnloadNotify(const IAppDomainUnloadNotify* listener) = 0;
};

// What a cache works with. Host, FrameWorks and UnloadOnBuildEnd are asked when needed.
struct TAssemblyCacheContext {
  std::function<std::shared_ptr<IQLCLRHost>()> Host;
  std::function<std::shared_ptr<IDotNetFrameWorkInfoService>()> FrameWorks;
  std::function<bool()> UnloadOnBuildEnd;
  // The host program's folder, with a trailing "/": the domain's application base, below
  // which "ActionDefs/Assemblies/" holds the assemblies of each framework version.
  std::string AppPath;
  bool UseCustomAppDomain = true;
};

// The process's host, framework service and options, the program's folder, and
// "UseCustomAppDomain" as the machine settings hold it now.
TAssemblyCacheContext DefaultAssemblyCacheContext();

class TKWAssemblyCache final : public IAssemblyCache {
 public:
  explicit TKWAssemblyCache(TAssemblyCacheContext context);
  ~TKWAssemblyCache() override;

  std::shared_ptr<_AppDomain> GetDomain() override;
  void LoadAssembly(const std::string& name, std::shared_ptr<_Assembly>& assembly) override;
  bool EnsureDomain() override;
  void UnloadDomain() override;
  void Clear() override;
  bool GetUseCustomAppDomain() override { return context_.UseCustomAppDomain; }
  void NotifyBuildEnd() override;
  void AddUnloadNotify(const std::shared_ptr<IAppDomainUnloadNotify>& listener) override;
  void RemoveUnloadNotify(const IAppDomainUnloadNotify* listener) override;

 private:
  struct TListener {
    const IAppDomainUnloadNotify* Identity;
    std::weak_ptr<IAppDomainUnloadNotify> Object;
  };

  // The version folders below "ActionDefs/Assemblies/" that hold the assembly's file, "1.0"
  // left out, in sorted order and joined by ", ".
  std::string VersionsHolding(const std::string& name) const;

  const TAssemblyCacheContext context_;
  const std::string hostedVersion_ = "v4.0";
  // Domain and assemblies: a load may clear them from inside (a call into an unloaded domain).
  std::recursive_mutex lock_;
  std::shared_ptr<_AppDomain> domain_;
  NameMap<std::shared_ptr<_Assembly>> assemblies_;
  std::mutex listenerLock_;
  std::vector<TListener> listeners_;
};

// The process-wide cache, made on the first call.
std::shared_ptr<IAssemblyCache> CoreAssemblyCache();
// The process-wide cache when it has been made; none else (nothing is made).
std::shared_ptr<IAssemblyCache> CoreAssemblyCacheIfMade();
// Puts cache in place of the process-wide one (none: the next call makes a new one); answers
// the one it replaced.
std::shared_ptr<IAssemblyCache> SetCoreAssemblyCache(std::shared_ptr<IAssemblyCache> cache);

}  // namespace quillon
