// The CI server's context: the build a server-started run belongs to, read from the file the
// server writes, offered to native code here and to scripts as the global object "Meridian".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/scripting/meridian/meridian_context_items.h"

namespace quillon {

class IMeridianContext : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{7A88ECF3-10B3-4CD2-8831-C112B14B59CD}";
  virtual std::string GetErrors() const = 0;
  virtual std::shared_ptr<TKWMeridianContextBuild> GetBuild() const = 0;
  virtual std::shared_ptr<TKWMeridianContextBuildRepos> GetRepos() const = 0;
  virtual std::shared_ptr<TKWMeridianContextAgentProperties> GetAgentProperties() const = 0;
  // True while a file is loaded whose major version this engine reads.
  virtual bool GetIsRunningUnderMeridian() const = 0;
  virtual std::shared_ptr<TKWMeridianContextVariables> GetVariables() const = 0;
  virtual bool GetAutoLoadVariables() const = 0;
  // False when the file is missing or is no XML (nothing changes). Errors of the file's
  // contents are raised (a variable without a name, a malformed date).
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  virtual bool LoadFromElement(TXmlNode element) = 0;
};

// Members for scripts: "build" 201, "repos" 202, "agentproperties" 203,
// "isrunningundermeridian" 204.
class TKWMeridianContext : public TFMeridianContextBase, public IMeridianContext {
 public:
  TKWMeridianContext();
  std::string GetErrors() const override { return errors_; }
  std::shared_ptr<TKWMeridianContextBuild> GetBuild() const override { return build_; }
  std::shared_ptr<TKWMeridianContextBuildRepos> GetRepos() const override { return repos_; }
  std::shared_ptr<TKWMeridianContextAgentProperties> GetAgentProperties() const override { return agentProperties_; }
  bool GetIsRunningUnderMeridian() const override { return !filename_.empty(); }
  std::shared_ptr<TKWMeridianContextVariables> GetVariables() const override { return variables_; }
  bool GetAutoLoadVariables() const override { return autoLoadVariables_; }
  bool LoadFromFile(const std::string& fileName) override;
  bool LoadFromElement(TXmlNode element) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::string filename_;
  std::shared_ptr<TKWMeridianContextBuild> build_;
  std::shared_ptr<TKWMeridianContextBuildRepos> repos_;
  std::shared_ptr<TKWMeridianContextAgentProperties> agentProperties_;
  std::string errors_;
  std::shared_ptr<TKWMeridianContextVariables> variables_;
  bool autoLoadVariables_ = false;
};

// The process-wide context, made empty on the first call.
std::shared_ptr<IMeridianContext> MeridianContext();
// Drops the process-wide context; the next MeridianContext() makes a new, empty one.
void ShutDownMeridianContext();
// Offers the process-wide context to every script as the global object "Meridian". A later
// load fills that same object, so scripts started after it see the file's data.
void RegisterMeridianContext();

}  // namespace quillon
