/*
 * Runs the save-project action on real project files in a temporary folder and checks the files,
 * the messages and the state of the project afterwards. Most tests first let one application
 * instance write a project and a second one load it, then call Save, which takes the action
 * through start, execute and end. Saving in place keeps the project's own file and format, while
 * saving a copy must leave the project and its files as they were.
 */
#include "core/actions/ide/save_project_action.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/contracts/project_interface.h"
#include "core/serialization/serializable.h"
#include "core/stepping/application_test_fixture.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TempFolder;

// The shell's exit status is 0 only when the tool is found. Checks that need an external tool are
// skipped where it is not installed.
bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

class SaveProjectTest : public testing::ApplicationFixture {
 protected:
  void SetUp() override {
    ApplicationFixture::SetUp();
    StartWithFakeArchives();
  }

  // A project saved at name and loaded again, as a run would have it.
  std::shared_ptr<IKWProject> Loaded(const std::string& name) {
    // Written by a separate instance, so what app_ holds comes from the file alone.
    auto maker = NewInstance();
    maker->NewProject();
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(maker->SaveProject(folder_ / name, false));
    app_ = NewInstance();
    EXPECT_TRUE(app_->LoadProject(folder_ / name, TProjectLogMode::DontLoad, nullptr, false, {}));
    return app_->GetProject();
  }

  bool Save(const std::shared_ptr<IKWProject>& project, bool saveAs, const std::string& target) {
    auto action = std::make_shared<TKWSaveProjectAction>();
    // The action reaches the project through its root object, which is an ISerializable, hence the
    // cast across interfaces.
    action->SetRootObject(std::dynamic_pointer_cast<ISerializable>(project));
    action->SaveAs = saveAs;
    action->TargetPath = target;
    // A new context for each call, so its messages belong to the latest save only.
    context_ = std::make_shared<TFakeActionContext>();
    action->StartAction(context_);
    const bool result = action->DoExecute();
    action->EndAction(result);
    return result;
  }

  TempFolder folder_;
  std::shared_ptr<TKWApplication> app_;
  std::shared_ptr<TFakeActionContext> context_;
};

TEST_F(SaveProjectTest, CopyNeedsACurrentExtension) {
  auto project = Loaded("main.tqp5");
  // The comparison is case-sensitive, as .TQP5 is refused. The .tqx5 format is refused for a copy
  // too, although a project that already has it can be saved in place.
  for (const char* name : {"out.TQP5", "out.tqx5", "out.tqp4"}) {
    EXPECT_FALSE(Save(project, true, folder_ / name)) << name;
    EXPECT_EQ(context_->Messages(),
              std::vector<std::string>{"Error: Error : The project file extension must be either .tqp5 or .tqz5"});
    EXPECT_FALSE(std::filesystem::exists(folder_ / name));
  }
}

TEST_F(SaveProjectTest, CopyLeavesTheOwnFilesAlone) {
  auto project = Loaded("main.tqp5");
  project->SaveProjectInfo();
  const std::string own = TempFolder::Read(folder_ / "main.tqp5");
  // The side file need not exist at this point, so the state before the copy is noted and compared
  // instead of assumed.
  const bool hadInfo = std::filesystem::exists(folder_ / "main.tqpInf");
  const std::string info = hadInfo ? TempFolder::Read(folder_ / "main.tqpInf") : "";
  // Marked as modified so that a copy which reset the flag would be noticed at the end.
  project->SetModified(true);

  ASSERT_TRUE(Save(project, true, folder_ / "copy.tqz5"));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Success: Saved project file to " + (folder_ / "copy.tqz5")});
  if (HaveTool("unzip")) {
    EXPECT_EQ(std::system(("unzip -l '" + (folder_ / "copy.tqz5") + "' >/dev/null").c_str()), 0);
  }
  EXPECT_EQ(TempFolder::Read(folder_ / "main.tqp5"), own);
  EXPECT_EQ(std::filesystem::exists(folder_ / "main.tqpInf"), hadInfo);
  if (hadInfo) {
    EXPECT_EQ(TempFolder::Read(folder_ / "main.tqpInf"), info);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "copy.tqpInf"));
  EXPECT_EQ(project->GetFileName(), folder_ / "main.tqp5");
  EXPECT_TRUE(project->GetModified());
}

TEST_F(SaveProjectTest, InPlaceKeepsTheFormatAndWritesTheSideFile) {
  auto project = Loaded("main.tqx5");
  // Both files are deleted first; finding them again proves that this save wrote them.
  std::filesystem::remove(folder_ / "main.tqx5");
  std::filesystem::remove(folder_ / "main.tqpInf");
  ASSERT_TRUE(Save(project, false, ""));
  ASSERT_TRUE(std::filesystem::exists(folder_ / "main.tqx5"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "main.tqpInf"));
  if (HaveTool("xmllint")) {
    EXPECT_EQ(std::system(("xmllint --noout '" + (folder_ / "main.tqx5") + "'").c_str()), 0);
  }
}

TEST_F(SaveProjectTest, UnsavedOrOldProjectsWriteNothing) {
  app_ = NewInstance();
  app_->NewProject();
  auto project = app_->GetProject();
  project->SetFileName("");
  EXPECT_FALSE(Save(project, false, ""));
  auto messages = context_->Messages();
  // Two messages are required but only the first is compared: it names the file, which is empty
  // here, and so ends in a bare colon.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error: An error occured saving the project file to :");

  project->SetFileName(folder_ / "old.tqp4");
  EXPECT_FALSE(Save(project, false, ""));
  EXPECT_EQ(context_->Messages()[0], "Error: An error occured saving the project file to " + (folder_ / "old.tqp4") + ":");
  // This test never calls Loaded, so the folder started empty and any file in it would come from
  // the action.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
  EXPECT_FALSE(Save(project, true, ""));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: Project Save Path is empty"});
}

}  // namespace
}  // namespace quillon
