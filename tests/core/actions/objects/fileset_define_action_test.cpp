#include "core/actions/objects/fileset_define_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/actions/objects/property_set_action_fixture.h"
#include "core/base/string_list.h"
#include "core/serialization/serializable.h"
#include "core/variables/filesets/fileset_test_tree.h"

namespace quillon {
namespace {

// A set that lists made-up files without walking anything; onDetails runs for each file logged.
class TMadeUpSet : public TKWFileSetObject {
 public:
  explicit TMadeUpSet(int count) {
    for (int i = 0; i < count; ++i) files_.Add("/data/f" + std::to_string(i));
  }
  void RefreshFileSet(const std::shared_ptr<IKWActionInternal>&) override {}
  TStringList& GetFileList() override { return files_; }
  int GetCount() override { return files_.Count(); }
  TFileRec GetFileDetails(int index) override {
    if (onDetails) onDetails(index);
    return {.Time = 0, .Size = 10, .OriginalOrder = index};
  }
  std::function<void(int)> onDetails;

 private:
  TStringList files_;
};

// Runs Execute itself: the run cycle fails any action once a stop was signalled, whatever the
// action answered.
class TOpenDefineAction : public TKWFileSetDefineAction {
 public:
  using TKWFileSetDefineAction::Execute;
};

int LineCount(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class FileSetDefineTest : public testing::PropertySetActionsTest {
 protected:
  template <class A = TKWFileSetDefineAction>
  std::shared_ptr<A> Define(const std::string& name, const std::shared_ptr<IKWFileSet>& set) {
    auto action = std::make_shared<A>();
    action->SetRootObject(project_);
    action->SetFileSetName(name);
    // As loading does: the stored set is attached and registered under the name.
    action->AddChildObject(std::dynamic_pointer_cast<ISerializable>(set));
    return action;
  }
  // The messages without the line in which the set names its base directory.
  std::vector<std::string> Messages() const {
    auto messages = context_->Messages();
    std::erase_if(messages, [](const std::string& m) { return m.rfind("Information: Fileset Base directory", 0) == 0; });
    return messages;
  }
  std::shared_ptr<TKWFileSetObject> TextFiles() {
    auto set = testing::NewFileSet(folder_.Path());
    testing::AddPattern(*set->GetPatternList(), "*.txt");
    return set;
  }

  testing::FileSetContainer container_;
  testing::TempFolder folder_;
};

TEST_F(FileSetDefineTest, RenamesOnClashWithoutRegardToCase) {
  auto a = Define("A", TextFiles());
  auto b = Define("B", TextFiles());
  b->SetFileSetName("a");
  EXPECT_EQ(b->GetFileSetName(), "Copy_of_a");
  auto c = Define("C", TextFiles());
  c->SetFileSetName("a");
  EXPECT_EQ(c->GetFileSetName(), "Copy_of_Copy_of_a");
  EXPECT_EQ(c->GetFileSetObject()->Get_Name(), "Copy_of_Copy_of_a");
  EXPECT_TRUE(objects_->GetRegisteredObject("Copy_of_Copy_of_a", "FileSetObject"));
  EXPECT_FALSE(objects_->GetRegisteredObject("C", "FileSetObject"));
  c->SetFileSetName("Copy_of_Copy_of_a");
  EXPECT_EQ(c->GetFileSetName(), "Copy_of_Copy_of_a");
  // Deleting the action takes its set out of the project.
  c->BeforeDeletion();
  EXPECT_FALSE(objects_->GetRegisteredObject("Copy_of_Copy_of_a", "FileSetObject"));
}

TEST_F(FileSetDefineTest, LogsTheFilesInAGroupAndTheSortOrder) {
  folder_.Write("a.txt", "a");
  folder_.Write("b.txt", "bb");
  auto set = TextFiles();
  set->SetSortBy(fsSize);
  set->SetSortAscending(false);
  auto action = Define("Files", set);
  ASSERT_TRUE(Run(*action));
  const auto groups = context_->Records(TFakeActionContext::Call::StartGroup);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].name, "Found 2 files");
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 3u);
  const std::string listed = messages[0];
  EXPECT_EQ(listed.rfind("Information: " + folder_ / "b.txt" + ", Size:2, Date:", 0), 0u) << listed;
  EXPECT_NE(listed.find("\r\n" + folder_ / "a.txt" + ", Size:1, Date:"), std::string::npos) << listed;
  EXPECT_EQ(messages[1], "Information: Files sorted by size (Descending)");
  EXPECT_EQ(messages[2], "Success: FileSet Files defined.");

  action->IncludeDateSizeInLog = false;
  set->SetSortBy(fsNameNatural);
  set->SetSortAscending(true);
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Messages()[0], "Information: " + folder_ / "a.txt" + "\r\n" + folder_ / "b.txt");
  EXPECT_EQ(Messages()[1], "Information: Files naturally sorted by name");
}

TEST_F(FileSetDefineTest, NoFilesFailsOnlyWhenAsked) {
  auto action = Define("Files", TextFiles());
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Messages().front(), "Information: No files found");
  EXPECT_EQ(context_->Count(TFakeActionContext::Call::StartGroup), 0);
  action->FailIfNoFiles = true;
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Information: No files found",
                                                             "Error: Unable to define fileset, no files found."}));
}

TEST_F(FileSetDefineTest, ExecutionChecksComeFirst) {
  auto action = std::make_shared<TKWFileSetDefineAction>();
  action->SetRootObject(project_);
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages().back(), "Error: File set name is blank");
  action->SetFileSetName("two words");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(context_->Messages().back(), "Error: File Set names cannot contain spaces.");
  // A base directory that names a variable nobody defined cannot be prepared.
  auto broken = Define("Broken", TextFiles());
  broken->SetBaseDirectory("%NOPE%");
  EXPECT_EQ(broken->GetBaseDirectory(), "%NOPE%");
  EXPECT_FALSE(Run(*broken));
  EXPECT_NE(std::find(context_->Messages().begin(), context_->Messages().end(), "Error: Failed to define file set:"),
            context_->Messages().end());
}

TEST_F(FileSetDefineTest, ABigListIsLoggedInMessagesOfAtMost250001Lines) {
  auto action = Define("Big", std::make_shared<TMadeUpSet>(600000));
  ASSERT_TRUE(Run(*action));
  const auto messages = context_->Records(TFakeActionContext::Call::Message);
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(LineCount(messages[0].text), 250001);
  EXPECT_EQ(LineCount(messages[1].text), 250001);
  EXPECT_EQ(LineCount(messages[2].text), 99998);
  EXPECT_EQ(messages[2].text.substr(messages[2].text.rfind("\r\n") + 2, 13), "/data/f599999");
  EXPECT_EQ(context_->Records(TFakeActionContext::Call::StartGroup).at(0).name, "Found 600000 files");
}

TEST_F(FileSetDefineTest, AStopWhileLoggingEndsTheListAndSucceeds) {
  auto set = std::make_shared<TMadeUpSet>(1000);
  auto action = Define<TOpenDefineAction>("Big", set);
  set->onDetails = [&](int index) {
    if (index == 10) action->StopSignalled();
  };
  action->StartAction(context_ = std::make_shared<TFakeActionContext>());
  EXPECT_TRUE(action->Execute());
  const auto messages = context_->Records(TFakeActionContext::Call::Message);
  const auto listed = std::find_if(messages.begin(), messages.end(),
                                   [](const auto& r) { return r.text.rfind("/data/f0", 0) == 0; });
  ASSERT_NE(listed, messages.end());
  EXPECT_EQ(LineCount(listed->text), 11);
  EXPECT_EQ(context_->Messages().back(), "Error: Stop Requested");
  action->EndAction(false);
}

}  // namespace
}  // namespace quillon
