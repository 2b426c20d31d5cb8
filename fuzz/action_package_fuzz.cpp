// Feeds arbitrary bytes to the action-package reader. Bad input may fail the load or raise the
// readers' own errors (an unknown kind, a script type that is no number); it must never crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/actions/custom/register_custom_types.h"
#include "core/actions/custom/user_package_def.h"
#include "core/actions/default_action_scripts.h"
#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/script_engine_provider.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Script-kind actions read their first script texts from this file.
  std::string folder = (std::filesystem::temp_directory_path() / "quillon-package-fuzz-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 0;
  std::ofstream(folder + "/DefaultActionScripts.xml")
      << "<defaultscripts><scripts language=\"JavaScript\"><action type=\"StandardAction\">"
         "<script name=\"OnExecute\"><![CDATA[return true;]]></script></action></scripts></defaultscripts>";
  quillon::SetDefaultActionScriptsFolder(folder);
  quillon::RegisterScriptEngineProviderTypes();
  quillon::custom_types::RegisterTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto package = quillon::TCoreIoC::Resolve<quillon::IKWUserActionPackageDef>();
  quillon::TStringStream stream(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  try {
    if (package->LoadFromStream(stream, "", error)) {
      // What was read must write again.
      quillon::TStringStream out;
      package->SaveToStream(out, "");
    }
  } catch (const quillon::Exception&) {
  }
  return 0;
}
