// The one managed runtime of the process: bound through the runtime binding, started once,
// and the source of the default application domain, domain setups, evidence and new domains.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/error_info.h"
#include "core/base/interface.h"
#include "platform/clr/clr_interfaces.h"

namespace quillon {

class IClrRuntimeBinding;

enum TCLRRuntimeType : int { rtWorkstation = 0, rtServer = 1 };

// "wks" and "svr".
std::string_view RuntimeFlavourText(TCLRRuntimeType flavour);

class IQLCLRHost : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6BB3E9C6-2455-458C-8598-F633E141EA70}";
  virtual bool GetIsStarted() = 0;
  // True while Stop has never run.
  virtual bool GetCanStart() = 0;
  // Binds and starts the runtime of the CLR version ("v4.0.30319"); false for every failure,
  // and when the runtime is started already: it is never started twice.
  virtual bool Start(const std::string& version, TCLRRuntimeType flavour, uint32_t startupFlags) = 0;
  virtual void Stop() = 0;
  // None before a start has bound a runtime.
  virtual std::shared_ptr<ICorRuntimeHost> GetRuntimeHost() = 0;
  // These raise "CLR not loaded!" before a successful start.
  virtual std::shared_ptr<_AppDomain> GetDefaultDomain() = 0;
  virtual std::shared_ptr<IAppDomainSetup> CreateDomainSetup() = 0;
  virtual std::shared_ptr<_Evidence> CreateEvidence() = 0;
  // domain stays empty, and nothing is raised, when the runtime refuses.
  virtual void CreateDomain(const std::string& friendlyName, const std::shared_ptr<IAppDomainSetup>& setup,
                            std::shared_ptr<_AppDomain>& domain, const std::shared_ptr<_Evidence>& evidence) = 0;
  // The runtime's status, unexamined.
  virtual HRESULT UnloadDomain(const std::shared_ptr<_AppDomain>& domain) = 0;
};

class TQLCLRHost final : public IQLCLRHost {
 public:
  // binding: none for the process's runtime binding, asked at each start.
  explicit TQLCLRHost(std::shared_ptr<IClrRuntimeBinding> binding = nullptr);
  ~TQLCLRHost() override;

  bool GetIsStarted() override;
  bool GetCanStart() override;
  bool Start(const std::string& version, TCLRRuntimeType flavour, uint32_t startupFlags) override;
  void Stop() override;
  std::shared_ptr<ICorRuntimeHost> GetRuntimeHost() override;
  std::shared_ptr<_AppDomain> GetDefaultDomain() override;
  std::shared_ptr<IAppDomainSetup> CreateDomainSetup() override;
  std::shared_ptr<_Evidence> CreateEvidence() override;
  void CreateDomain(const std::string& friendlyName, const std::shared_ptr<IAppDomainSetup>& setup,
                    std::shared_ptr<_AppDomain>& domain, const std::shared_ptr<_Evidence>& evidence) override;
  HRESULT UnloadDomain(const std::shared_ptr<_AppDomain>& domain) override;

 private:
  // The started runtime's host; raises "CLR not loaded!" before a start.
  std::shared_ptr<ICorRuntimeHost> StartedHost();

  const std::shared_ptr<IClrRuntimeBinding> binding_;
  std::mutex lock_;
  std::shared_ptr<ICorRuntimeHost> runtimeHost_;
  bool isStarted_ = false;
  bool unloaded_ = false;
};

// The process-wide host, made on the first call.
std::shared_ptr<IQLCLRHost> CLRHost();
// Puts host in place of the process-wide one (none: the next call makes a new one); answers
// the one it replaced.
std::shared_ptr<IQLCLRHost> SetCLRHost(std::shared_ptr<IQLCLRHost> host);

}  // namespace quillon
