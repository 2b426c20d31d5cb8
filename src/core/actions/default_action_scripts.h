// The initial texts of new event scripts, by language, action type and script name, read from
// "DefaultActionScripts.xml" in the host program's folder.
#pragma once

#include <memory>
#include <string>

#include "core/actions/action_script_interfaces.h"

namespace quillon {

class TXmlDocument;

class TKWDefaultActionScriptProvider : public IKWDefaultActionScriptProvider {
 public:
  // Loads the file; a missing or malformed one raises EXMLError "Error loading
  // DefaultActionScripts.xml : " followed by the reason.
  explicit TKWDefaultActionScriptProvider(const std::string& fileName);
  ~TKWDefaultActionScriptProvider() override;

  // The first CDATA section of the first script element under
  // defaultscripts/scripts[language]/action[type]/script[name], all compared exactly.
  std::string GetDefaultScript(const std::string& language, const std::string& actionType,
                               const std::string& scriptName) override;

 private:
  std::unique_ptr<TXmlDocument> FXMLDoc;
};

// The process's provider, loaded on the first call; a failed load raises and is tried again
// on the next call.
std::shared_ptr<IKWDefaultActionScriptProvider> KWDefaultActionScriptProvider();
// Where the file is looked for: folder, or the running program's folder when empty. Drops the
// loaded provider, so the next call reads the file from there.
void SetDefaultActionScriptsFolder(const std::string& folder);
// Drops the loaded provider.
void ReleaseDefaultActionScriptProvider();

}  // namespace quillon
