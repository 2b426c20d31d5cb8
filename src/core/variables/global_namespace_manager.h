// The process's two global namespaces: "Environment", the process environment as it was at
// start-up, and "Application", the system variables. Application instances chain clones of
// them behind their project namespace and refill those clones from here.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/variables/variable_interfaces.h"

namespace quillon {

class IGlobalVariableNameSpaceManager : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D04B0114-EA3B-4A78-89BC-1CF9028747B7}";

  virtual std::shared_ptr<IVariableNameSpace> GetSystemVariableNamespace() = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetEnvironmentVariableNamespace() = 0;
  // Refills the namespace with clones of the start-up environment and sets the process
  // environment of those names back to their start-up values.
  virtual void ReloadEnvironmentVariables(const std::shared_ptr<IVariableNameSpace>& variableNameSpace) = 0;
  // Refills the namespace with clones of the Application variables.
  virtual void ReloadSystemVariables(const std::shared_ptr<IVariableNameSpace>& variableNameSpace) = 0;
  // A monitor for callers that read or refill both namespaces as one step.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

class TGlobalVariablesNamespaceManager : public IGlobalVariableNameSpaceManager {
 public:
  TGlobalVariablesNamespaceManager();
  ~TGlobalVariablesNamespaceManager() override;

  std::shared_ptr<IVariableNameSpace> GetSystemVariableNamespace() override { return FSystemVariables; }
  std::shared_ptr<IVariableNameSpace> GetEnvironmentVariableNamespace() override { return FEnvironmentVariables; }
  void ReloadEnvironmentVariables(const std::shared_ptr<IVariableNameSpace>& variableNameSpace) override;
  void ReloadSystemVariables(const std::shared_ptr<IVariableNameSpace>& variableNameSpace) override;
  void Lock() override { FMonitor.lock(); }
  void Unlock() override { FMonitor.unlock(); }

 private:
  void TakeSnapshot();
  void BuildEnvironmentNamespace();
  void AddSystemVariables();

  std::shared_ptr<IVariableNameSpace> FSystemVariables;
  std::shared_ptr<IVariableNameSpace> FEnvironmentVariables;
  std::vector<std::string> FEnvironmentStartValues;
  std::recursive_mutex FMonitor;
};

// The service as registered in the container (a singleton).
struct TCoreGlobalVariableNamespaceManager {
  static std::shared_ptr<IGlobalVariableNameSpaceManager> Service();
};

// Registers the manager in the service container as a singleton.
void RegisterGlobalNamespaceManager();

// The system variables that the run engine and the application instance fill in.
bool IsProtectedVariable(std::string_view name);
// The names the system gives to namespaces.
bool IsReservedWord(std::string_view name);

}  // namespace quillon
