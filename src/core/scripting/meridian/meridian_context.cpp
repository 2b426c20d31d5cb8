/*
 * Reads the CI server's context file into a tree of section objects and offers that tree to
 * scripts by member number. LoadFromFile parses the XML and passes its root to LoadFromElement,
 * which checks the major version before it replaces sections. A filled filename_ is what marks the
 * run as server-started, so the version checks clear it when they refuse a file. One shared
 * instance is created on demand behind a mutex.
 */
#include "core/scripting/meridian/meridian_context.h"

#include <filesystem>
#include <mutex>

#include "core/scripting/core_scripting_service.h"
#include "core/scripting/meridian/meridian_reading.h"

namespace quillon {

// Every section starts as an empty object, so the getters have something to return before a load.
TKWMeridianContext::TKWMeridianContext()
    : TFMeridianContextBase(TContextMinorVersion::v0),
      build_(std::make_shared<TKWMeridianContextBuild>(TContextMinorVersion::v0)),
      repos_(std::make_shared<TKWMeridianContextBuildRepos>(TContextMinorVersion::v0)),
      agentProperties_(std::make_shared<TKWMeridianContextAgentProperties>(TContextMinorVersion::v0)),
      variables_(std::make_shared<TKWMeridianContextVariables>(TContextMinorVersion::v0)) {}

// The result says that the file was read as XML: a refused major version still returns true and
// shows in GetErrors and GetIsRunningUnderMeridian.
bool TKWMeridianContext::LoadFromFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return false;
  TXmlDocument document;
  if (!document.Load(fileName)) return false;
  // Set before the contents are read, because LoadFromElement clears it again on a version it
  // refuses.
  filename_ = fileName;
  const TXmlNode root = document.DocumentElement();
  LoadFromElement(root && root.NodeName() == "context" ? root : TXmlNode());
  return true;
}

bool TKWMeridianContext::LoadFromElement(TXmlNode element) {
  if (!element) return false;
  if (!element.HasAttribute("context-major-version")) {
    filename_.clear();
    errors_ = "Unknown contextVersion - possibly a meridian/kilnworks version mismatch";
    return false;
  }
  const std::string major = element.GetAttribute("context-major-version");
  // Compared as text, so "2.0" is refused as well. Returning here leaves the sections of an
  // earlier load in place.
  if (major != "2") {
    filename_.clear();
    errors_ = "Expected Meridian Context version [2] but file is version [" + major + "].";
    return false;
  }
  TContextMinorVersion minor = TContextMinorVersion::v0;
  // A missing or empty minor version counts as v0; one that is not known becomes kUnknown and
  // loading goes on.
  if (element.HasAttribute("context-minor-version") && !element.GetAttribute("context-minor-version").empty()) {
    minor = ContextMinorVersionOf(element.GetAttribute("context-minor-version"));
  }
  // Each section is replaced by a new object only when the file has it; otherwise the earlier one
  // stays.
  if (TXmlNode build = MeridianChild(element, "build")) {
    build_ = std::make_shared<TKWMeridianContextBuild>(minor);
    build_->LoadFromElement(build);
  }
  if (TXmlNode repos = MeridianChild(element, "build-repositories")) {
    repos_ = std::make_shared<TKWMeridianContextBuildRepos>(minor);
    repos_->LoadFromElement(repos);
  }
  if (TXmlNode properties = MeridianChild(element, "agent-properties")) {
    agentProperties_ = std::make_shared<TKWMeridianContextAgentProperties>(minor);
    agentProperties_->LoadFromElement(properties);
  }
  if (TXmlNode variables = MeridianChild(element, "variables")) {
    variables_ = std::make_shared<TKWMeridianContextVariables>(minor);
    // Without the attribute, the earlier setting stays.
    if (variables.HasAttribute("autoLoadVariables")) {
      autoLoadVariables_ = MeridianBoolean(variables.GetAttribute("autoLoadVariables"));
    }
    variables_->LoadFromElement(variables);
  }
  return true;
}

// The names must be lower case, since LookupMember lowers only the name asked for, and the ids
// must match the cases in InvokeMethodOrGet. The variables have no entry here; native code gets
// them through GetVariables.
DISPID TKWMeridianContext::GetIDOfName(std::string_view name) {
  return LookupMember({{"build", 201}, {"repos", 202}, {"agentproperties", 203}, {"isrunningundermeridian", 204}},
                      name);
}

bool TKWMeridianContext::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  result = TVariant::Null();
  switch (id) {
    case 201: result = TVariant::FromDispatch(build_); return true;
    case 202: result = TVariant::FromDispatch(repos_); return true;
    case 203: result = TVariant::FromDispatch(agentProperties_); return true;
    case 204: result = TVariant(GetIsRunningUnderMeridian()); return true;
    default: return false;
  }
}

namespace {

// Guards the pointer below, not the fields of the object it points to.
std::mutex contextMutex;
std::shared_ptr<IMeridianContext> context;

}  // namespace

// Check and creation happen under one lock, so concurrent first callers get the same object.
std::shared_ptr<IMeridianContext> MeridianContext() {
  std::lock_guard lock(contextMutex);
  if (!context) context = std::make_shared<TKWMeridianContext>();
  return context;
}

// Callers still holding the old context keep it alive.
void ShutDownMeridianContext() {
  std::lock_guard lock(contextMutex);
  context.reset();
}

void RegisterMeridianContext() {
  CoreScriptingService()->RegisterGlobalObject("Meridian", std::static_pointer_cast<IDispatch>(MeridianContext()));
}

}  // namespace quillon
