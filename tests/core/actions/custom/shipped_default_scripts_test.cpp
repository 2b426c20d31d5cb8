// The default-script file shipped beside the runner: every event of every base type has a
// text in both languages, and the result scripts answer as a new action should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/actions/custom/kind_tables.h"
#include "core/actions/default_action_scripts.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// Looks beside the runner program and not in the fixtures folder, so the test reads the file that
// is delivered with the runner.
std::string ShippedFile() {
  return (std::filesystem::path(RunnerProgram()).parent_path() / "DefaultActionScripts.xml").string();
}

TEST(ShippedDefaultScripts, CoverEveryEventInBothLanguages) {
  // xmllint exits with 0 only if the file parses, and --noout keeps it from printing the document.
  // The tool has to be on the path. The single quotes let the path contain spaces. ASSERT ends the
  // test here, as lookups in an unreadable file would only add noise.
  ASSERT_EQ(std::system(("xmllint --noout '" + ShippedFile() + "'").c_str()), 0);
  TKWDefaultActionScriptProvider provider(ShippedFile());
  for (const char* language : {"JavaScript", "VBScript"}) {
    for (auto base : {StandardAction, ExecuteProgramAction, IteratorAction, DecisionAction}) {
      const std::string type(KWUserActionBaseTypeIdentifier(base));
      // The expected names come from the table of the base type, so an event added there fails
      // this test until the file has a text for it in both languages.
      for (const TKWDefaultScript& script : DefaultScriptsOf(base)) {
        // The provider answers an empty string both for a missing script and for one without
        // CDATA, so this one check catches either.
        EXPECT_FALSE(provider.GetDefaultScript(language, type, std::string(script.name)).empty())
            << language << " " << type << " " << script.name;
      }
    }
  }
  EXPECT_NE(provider.GetDefaultScript("JavaScript", "ExecuteProgramAction", "OnInterpretResult").find("iRes == 0"),
            std::string::npos);
  EXPECT_NE(provider.GetDefaultScript("VBScript", "ExecuteProgramAction", "OnInterpretResult").find("(iRes = 0)"),
            std::string::npos);
  EXPECT_NE(provider.GetDefaultScript("JavaScript", "ExecuteProgramAction", "OnFailure").find("return false;"),
            std::string::npos);
  EXPECT_NE(provider.GetDefaultScript("VBScript", "ExecuteProgramAction", "OnFailure").find("OnFailure = False"),
            std::string::npos);
}

}  // namespace
}  // namespace quillon::testing
