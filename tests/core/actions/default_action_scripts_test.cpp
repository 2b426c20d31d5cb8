/*
 * Checks the lookup of default scripts by language, action type and script name, and the life of
 * the provider that the process shares. The first tests build a provider of their own on a file
 * written to a temporary folder. The later ones go through the shared provider, which is found by
 * the folder setting, loaded on first use and kept until it is released. Both ways, a script that
 * is not found gives an empty string, while a file that cannot be loaded raises EXMLError.
 */
#include "core/actions/default_action_scripts.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utils/path_utils.h"
#include "core/utils/temp_folder.h"
#include "core/xml/xml_document.h"

namespace quillon {
namespace {

// Holds the repetitions the lookup has to cope with: two scripts of one name in an action, two
// action elements of one type, and two blocks for JavaScript. The first match wins for a repeated
// name, yet "OnLater" and "TKWLater" are reachable only if the search goes on past the first
// matching action and the first matching block.
constexpr std::string_view kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<defaultscripts>
  <scripts language="JavaScript">
    <action type="TKWBaseUserAction">
      <script name="OnExecute"><![CDATA[// run
Action.Execute();]]></script>
      <script name="OnExecute"><![CDATA[second]]></script>
      <script name="Say &quot;hi&quot;"><![CDATA[quoted]]></script>
      <script name="Both 'and&quot;"><![CDATA[both quotes]]></script>
      <script name="NoText">plain text only</script>
      <script name="TextThenCData">lead<![CDATA[cdata]]></script>
    </action>
    <action type="TKWBaseUserAction">
      <script name="OnLater"><![CDATA[later action]]></script>
    </action>
    <action type="x&quot;] | //script[@name=&quot;OnExecute"><![CDATA[]]></action>
  </scripts>
  <scripts language="VBScript">
    <action type="TKWBaseUserAction">
      <script name="OnExecute"><![CDATA[' vb]]></script>
    </action>
  </scripts>
  <scripts language="JavaScript">
    <action type="TKWLater">
      <script name="OnExecute"><![CDATA[second scripts block]]></script>
    </action>
  </scripts>
</defaultscripts>
)";

class DefaultActionScriptsTest : public ::testing::Test {
 protected:
  // The folder setting belongs to the process, not to the test, so it is emptied here before the
  // next test runs.
  void TearDown() override { SetDefaultActionScriptsFolder({}); }
  testing::TempFolder folder_;
};

TEST_F(DefaultActionScriptsTest, FindsTheFirstCDataOfTheFirstMatchingScript) {
  TKWDefaultActionScriptProvider provider(folder_.Write("DefaultActionScripts.xml", kFixture));
  // An empty text is the expected answer both for a script that does not exist and for "NoText",
  // which exists but has no CDATA section. "TextThenCData" shows that ordinary text before the
  // section is passed over.
  const struct {
    const char* language;
    const char* type;
    const char* name;
    const char* text;
  } cases[] = {
      {"JavaScript", "TKWBaseUserAction", "OnExecute", "// run\nAction.Execute();"},
      {"VBScript", "TKWBaseUserAction", "OnExecute", "' vb"},
      {"JavaScript", "TKWBaseUserAction", "Say \"hi\"", "quoted"},
      {"JavaScript", "TKWBaseUserAction", "Both 'and\"", "both quotes"},
      {"JavaScript", "TKWBaseUserAction", "OnLater", "later action"},
      {"JavaScript", "TKWLater", "OnExecute", "second scripts block"},
      {"JavaScript", "TKWBaseUserAction", "TextThenCData", "cdata"},
      {"JavaScript", "TKWBaseUserAction", "NoText", ""},
      // Compared exactly, letter case included.
      {"javascript", "TKWBaseUserAction", "OnExecute", ""},
      {"JavaScript", "tkwbaseuseraction", "OnExecute", ""},
      {"JavaScript", "TKWBaseUserAction", "onexecute", ""},
      {"Python", "TKWBaseUserAction", "OnExecute", ""},
      {"JavaScript", "TKWOther", "OnExecute", ""},
      // A name that would rewrite a pasted-together query matches only itself.
      {"JavaScript", "x\"] | //script[@name=\"OnExecute", "OnExecute", ""},
      {"JavaScript", "TKWBaseUserAction", "\"] | //script[@name=\"OnExecute", ""},
      {"", "", "", ""},
  };
  // The message names all three keys, because many rows share the same expected text and the
  // values alone would not tell which one failed.
  for (const auto& c : cases) {
    EXPECT_EQ(provider.GetDefaultScript(c.language, c.type, c.name), c.text)
        << c.language << " / " << c.type << " / " << c.name;
  }
}

// The inner elements would match in full, so the empty answer can come only from the name of the
// root element. Such a file still loads without an exception.
TEST_F(DefaultActionScriptsTest, OtherRootElementsHoldNoScripts) {
  TKWDefaultActionScriptProvider provider(folder_.Write(
      "DefaultActionScripts.xml",
      R"(<other><scripts language="JavaScript"><action type="T"><script name="N"><![CDATA[x]]></script></action></scripts></other>)"));
  EXPECT_EQ(provider.GetDefaultScript("JavaScript", "T", "N"), "");
}

TEST_F(DefaultActionScriptsTest, TheProcessProviderLoadsFromItsFolderAndRetriesAfterAFailure) {
  // The folder exists but holds no file yet, so the first request has to fail while loading.
  SetDefaultActionScriptsFolder(folder_.Path());
  try {
    KWDefaultActionScriptProvider();
    FAIL() << "a missing file must raise";
  } catch (const EXMLError& e) {
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with this text.
    EXPECT_EQ(e.Message().rfind("Error loading DefaultActionScripts.xml : ", 0), 0u) << e.Message();
    // A longer message shows that some detail of the failure follows the fixed text.
    EXPECT_GT(e.Message().size(), std::string("Error loading DefaultActionScripts.xml : ").size());
  }

  // The text breaks off inside a tag. This second failure, and the success after it, show that a
  // failed load is not remembered: each request tries the file again.
  folder_.Write("DefaultActionScripts.xml", "<defaultscripts><scripts language=");
  EXPECT_THROW(KWDefaultActionScriptProvider(), EXMLError);

  folder_.Write("DefaultActionScripts.xml", kFixture);
  auto provider = KWDefaultActionScriptProvider();
  EXPECT_EQ(provider->GetDefaultScript("VBScript", "TKWBaseUserAction", "OnExecute"), "' vb");
  // Compares the pointers, so it proves that the same provider is handed out again and not an
  // equal one loaded anew.
  EXPECT_EQ(KWDefaultActionScriptProvider(), provider);

  // Loaded once: a later change of the file is not seen until the provider is released.
  folder_.Write("DefaultActionScripts.xml", "<defaultscripts/>");
  EXPECT_EQ(KWDefaultActionScriptProvider()->GetDefaultScript("VBScript", "TKWBaseUserAction", "OnExecute"), "' vb");
  // After the release the next request reads the file as it is now. Its root has no scripts, so
  // the same lookup changes from "' vb" to an empty string without an exception.
  ReleaseDefaultActionScriptProvider();
  EXPECT_EQ(KWDefaultActionScriptProvider()->GetDefaultScript("VBScript", "TKWBaseUserAction", "OnExecute"), "");
}

TEST_F(DefaultActionScriptsTest, WithoutAFolderSetTheFileIsLookedForBesideTheProgram) {
  SetDefaultActionScriptsFolder({});
  try {
    // Relies on the folder of the test program having no such file; one placed there would end in
    // the FAIL below.
    KWDefaultActionScriptProvider();
    FAIL() << "the test program's folder holds no such file";
  } catch (const EXMLError& e) {
    // The full path in the message is the evidence of where the search went. The file name is
    // appended directly, so the application path has to end with a separator.
    EXPECT_NE(e.Message().find(TPathUtils::GetAppPath() + "DefaultActionScripts.xml"), std::string::npos)
        << e.Message();
  }
}

}  // namespace
}  // namespace quillon
