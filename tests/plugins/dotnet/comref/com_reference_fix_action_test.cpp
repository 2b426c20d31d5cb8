// Fix TlbImp Project Reference over a seeded registry: the highest version key, the failures of
// each registry step, a read-only project refused first, a name holding an apostrophe, and
// MSBuild projects in MSBuild's namespace.
#include "plugins/dotnet/comref/com_reference_fix_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry_store.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_action_fixture.h"

namespace quillon::testing {
namespace {

class ComReferenceFixTest : public AssemblyInfoActionTest {
 protected:
  void SetUp() override {
    AssemblyInfoActionTest::SetUp();
    registry_ = NewFileRegistryStore(folder_.Path() + "/reg/user", folder_.Path() + "/reg/machine");
    Default("Bob.Lib\\Clsid", "{C1}");
    Default("CLSID\\{C1}\\TypeLib", "{G1}");
  }
  void Default(const std::string& key, std::string value) {
    value.push_back('\0');
    ASSERT_TRUE(registry_->WriteValue(TRegistryRoot::ClassesRoot, key, "", TRegistryValue{REG_SZ, value}));
  }
  void Versions(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) ASSERT_TRUE(registry_->CreateKey(TRegistryRoot::ClassesRoot, "TypeLib\\{G1}\\" + key));
  }
  std::shared_ptr<TKWDotNetComReferenceFixAction> Fixer(const std::string& file, const std::string& reference) {
    auto action = Make<TKWDotNetComReferenceFixAction>("");
    action->SetRegistryStore(registry_);
    action->SetProgID("Bob.Lib");
    action->SetReferenceName(reference);
    action->SetProjectFile("%Dir%/" + file);
    return action;
  }

  std::shared_ptr<IRegistryStore> registry_;
};

const char* kOldProject =
    "<VisualStudioProject>\n  <CSHARP>\n    <Build>\n      <References>\n"
    "        <Reference Name=\"Bob's Lib\" WrapperTool=\"tlbimp\" Guid=\"x\" VersionMajor=\"0\" VersionMinor=\"0\"/>\n"
    "      </References>\n    </Build>\n  </CSHARP>\n</VisualStudioProject>\n";

TEST_F(ComReferenceFixTest, HighestVersionWinsAndANameWithAnApostropheIsFound) {
  Versions({"1.9", "1.a", "nodot"});
  const std::string file = Write("p.csproj", kOldProject);
  ASSERT_TRUE(Run(*Fixer("p.csproj", "Bob's Lib"))) << Log();
  EXPECT_TRUE(Logged("Information: Found current version : 1.9")) << Log();
  EXPECT_TRUE(Logged("Success: Project Reference for Bob's Lib Updated OK.")) << Log();
  const std::string text = Read(file);
  EXPECT_NE(text.find("Guid=\"{G1}\" VersionMajor=\"1\" VersionMinor=\"9\""), std::string::npos) << text;
  EXPECT_NE(text.find("\n      </References>"), std::string::npos) << text;
}

TEST_F(ComReferenceFixTest, AZeroVersionDoesNotWin) {
  Versions({"0.0"});
  Write("p.csproj", kOldProject);
  EXPECT_FALSE(Run(*Fixer("p.csproj", "Bob's Lib")));
  EXPECT_TRUE(Logged("Error: Unable to determine current version of TypeLib...")) << Log();
  EXPECT_TRUE(Logged("Error: Unable to update reference!")) << Log();
}

TEST_F(ComReferenceFixTest, ReadOnlyProjectIsRefusedBeforeTheRegistry) {
  Versions({"1.0"});
  const std::string file = Write("p.vbproj", kOldProject);
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_FALSE(Run(*Fixer("p.vbproj", "Bob's Lib")));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: Cannot update project file, file is read only"}));
}

TEST_F(ComReferenceFixTest, EachMissingStepIsNamed) {
  Write("p.csproj", kOldProject);
  Write("p.txt", kOldProject);
  auto action = Fixer("p.txt", "Bob's Lib");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Project type is not supported by this action!")) << Log();
  action = Fixer("none.csproj", "Bob's Lib");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Project file not found : " + folder_.Path() + "/none.csproj")) << Log();
  action = Fixer("p.csproj", "Bob's Lib");
  action->SetProgID("No.Such");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Unable to find ProgID : No.Such in Registry.")) << Log();
  action = Fixer("p.csproj", "Bob's Lib");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Unable to update reference!")) << Log();
  Versions({});
  ASSERT_TRUE(registry_->CreateKey(TRegistryRoot::ClassesRoot, "TypeLib\\{G1}"));
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: No version keys found under : TypeLib\\{G1}")) << Log();
}

TEST_F(ComReferenceFixTest, MSBuildProjectInItsNamespaceWithoutAGuidChild) {
  Versions({"2.1"});
  const std::string file = Write(
      "p.csproj",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Project ToolsVersion=\"4.0\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
      "  <ItemGroup>\n    <COMReference Include=\"Lib\">\n      <VersionMajor>0</VersionMajor>\n"
      "      <VersionMinor>0</VersionMinor>\n    </COMReference>\n  </ItemGroup>\n</Project>\n");
  ASSERT_TRUE(Run(*Fixer("p.csproj", "Lib"))) << Log();
  EXPECT_TRUE(Logged("Error: Unable to locate guid key in reference!")) << Log();
  const std::string text = Read(file);
  EXPECT_NE(text.find("<VersionMajor>2</VersionMajor>\n      <VersionMinor>1</VersionMinor>"), std::string::npos)
      << text;
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
  EXPECT_FALSE(Run(*Fixer("p.csproj", "Other")));
  EXPECT_TRUE(Logged("Error: Unable to locate reference in project file!")) << Log();
}

TEST(ComReferenceXPathTest, LiteralsAndPatterns) {
  EXPECT_EQ(TKWDotNetComReferenceFixAction::XPathLiteral("a"), "'a'");
  EXPECT_EQ(TKWDotNetComReferenceFixAction::XPathLiteral("Bob's"), "\"Bob's\"");
  EXPECT_EQ(TKWDotNetComReferenceFixAction::XPathLiteral("a'b\"c"), "concat('a', \"'\", 'b\"c')");
  EXPECT_EQ(TKWDotNetComReferenceFixAction::ProjectTypeFromFileExt("x.VJSPROJ"),
            "/VisualStudioProject/VISUALJSHARP/Build/References/Reference[@Name=%s and @WrapperTool='tlbimp']");
  EXPECT_EQ(TKWDotNetComReferenceFixAction::ProjectTypeFromFileExt("x.proj"), "");
}

}  // namespace
}  // namespace quillon::testing
