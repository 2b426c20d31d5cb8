/*
 * Covers the descriptor through which expressions read a list of trigger files: its count, the
 * file it was loaded from, and its entries by index. An entry is reached in two steps, first by
 * fetching the File member and then by giving it an index through SetParameters, after which its
 * own members show that entry. Follow performs both steps for a chain of calls, while some tests
 * do them by hand to check what holds in between. The descriptor shares the list with its creator,
 * so later changes to the list are visible through it.
 */
#include "core/expr/trigger_files_descriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/utils/temp_folder.h"
#include "core/variables/triggerfiles/trigger_files.h"
#include "descriptor_test_support.h"

namespace quillon {
namespace {

using testing_support::Call;
using testing_support::Follow;

// Gives each test a fresh list of two entries, index 0 by ann and index 1 by bob, with a
// descriptor on top of it.
class TriggerFilesDescriptorTest : public ::testing::Test {
 protected:
  TriggerFilesDescriptorTest() {
    list_->Add("src/a.c", "r1", "ann", "edit", "first");
    list_->Add("src/b.c", "r2", "bob", "add", "second");
  }

  // The text a chain ends on; "<missing>" when a member does not exist.
  std::string Text(const std::vector<Call>& chain) {
    IDescriptorPtr end = Follow(descriptor_, chain);
    return end ? end->ToString() : "<missing>";
  }

  // The order of these two members matters: members are initialised in the order they are
  // declared, and the descriptor is built from the list. The constructor body adds the entries
  // only after that.
  std::shared_ptr<TKWTriggerFiles> list_ = std::make_shared<TKWTriggerFiles>();
  IDescriptorPtr descriptor_ = std::make_shared<TTriggerFilesDescriptor>(list_);
};

TEST_F(TriggerFilesDescriptorTest, ListMembers) {
  EXPECT_EQ(descriptor_->GetObjectTypeName(), "TriggerFiles");
  EXPECT_EQ(descriptor_->GetMemberNames(), (std::vector<std::string>{"Count", "FileName", "File"}));
  // The value is the name of the file the list was loaded from. These entries were added by hand,
  // so it is empty, and so is the FileName member below.
  EXPECT_EQ(descriptor_->ToString(), "");
  EXPECT_EQ(Text({{"COUNT"}}), "2");
  EXPECT_EQ(Text({{"filename"}}), "");

  IDescriptorPtr count;
  ASSERT_TRUE(descriptor_->TryGetMember("count", count));
  EXPECT_EQ(count->GetObjectTypeName(), "integer");
}

TEST_F(TriggerFilesDescriptorTest, EntryMembersByIndex) {
  struct Case {
    std::vector<Call> chain;
    std::string text;
  };
  // Each chain starts on the list. The member name right after it is matched by a prefix with
  // exact case, whereas an entry's own members, such as "action" and "COMMENT", ignore case.
  const std::vector<Case> cases = {
      {{{"File", {"0"}, true}}, "src/a.c"},
      {{{"File", {"1"}, true}, {"UserName"}}, "bob"},
      {{{"File", {"1"}, true}, {"action"}}, "add"},
      {{{"File", {"0"}, true}, {"COMMENT"}}, "first"},
      {{{"File", {"0"}, true}, {"FileName"}}, "src/a.c"},
      {{{"Files", {"1"}, true}}, "src/b.c"},     // any name that begins with "File"
      {{{"File", {"x"}, true}}, "src/a.c"},      // not a number: entry 0
      {{{"file", {"0"}, true}}, "<missing>"},    // the prefix is matched as written
      {{{"File", {"0"}, true}, {"Version"}}, "<missing>"},
  };
  // The failure label reads the first call's first argument, so a case added to the table must
  // begin with a call that has one.
  for (const Case& c : cases) EXPECT_EQ(Text(c.chain), c.text) << c.chain[0].name << "(" << c.chain[0].args[0] << ")";
}

TEST_F(TriggerFilesDescriptorTest, MembersLookedUpBeforeTheArgumentSeeTheChosenEntry) {
  // As the engine does it: the member is fetched first, the call's argument is applied later.
  IDescriptorPtr file;
  ASSERT_TRUE(descriptor_->TryGetMember("File", file));
  EXPECT_EQ(file->GetObjectTypeName(), "");
  EXPECT_EQ(file->GetMemberNames(), (std::vector<std::string>{"FileName", "UserName", "Action", "Comment"}));
  IDescriptorPtr user;
  // Fetched before an entry is chosen, the member exists but has empty text.
  ASSERT_TRUE(file->TryGetMember("UserName", user));
  EXPECT_EQ(user->ToString(), "");
  EXPECT_EQ(file->ToString(), "");
  // Choosing entry 1 also changes the member fetched earlier: user now reads "bob". A member must
  // therefore look up its text when asked rather than keep what it had when it was fetched.
  Supports<IFunctionDescriptor>(file)->SetParameters({"1"});
  EXPECT_EQ(user->ToString(), "bob");
  EXPECT_EQ(file->ToString(), "src/b.c");
  EXPECT_NE(Supports<ITriggerFileInfoDescriptor>(file), nullptr);
}

TEST_F(TriggerFilesDescriptorTest, ArgumentErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The number of arguments is checked first and then the range. With two entries only 0 and 1 are
  // valid, so both 5 and -1 fail, and the message repeats the count and the index asked for.
  const std::vector<Case> cases = {
      {{}, "No known definition of File takes [0] argument(s). File function is defined as File(index : integer)."},
      {{"0", "1"},
       "No known definition of File takes [2] argument(s). File function is defined as File(index : integer)."},
      {{"5"}, "Invalid File index. The trigger files contains [2] items, the requested index [5] is invalid."},
      {{"-1"}, "Invalid File index. The trigger files contains [2] items, the requested index [-1] is invalid."},
  };
  for (const Case& c : cases) {
    IDescriptorPtr file;
    ASSERT_TRUE(descriptor_->TryGetMember("File", file));
    try {
      Supports<IFunctionDescriptor>(file)->SetParameters(c.args);
      // Reached only when SetParameters did not throw; without it a missing error would let the
      // case pass unnoticed.
      ADD_FAILURE() << "no error for " << c.args.size() << " argument(s)";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// On an empty list the range check does not apply: index 5, an error with two entries, is accepted
// here and every entry member reads as empty text.
TEST(TriggerFilesDescriptor, AnyIndexOnAnEmptyListGivesEmptyMembers) {
  auto descriptor = std::make_shared<TTriggerFilesDescriptor>(std::make_shared<TKWTriggerFiles>());
  for (const char* member : {"FileName", "UserName", "Action", "Comment"}) {
    IDescriptorPtr end = testing_support::Follow(descriptor, {{"File", {"5"}, true}, {member}});
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->ToString(), "") << member;
  }
  EXPECT_EQ(testing_support::Follow(descriptor, {{"Count"}})->ToString(), "0");
}

TEST(TriggerFilesDescriptor, ValueIsTheFileTheListWasReadFrom) {
  testing::TempFolder folder;
  // A real file is needed because the value under test is its path. It holds a single
  // modification, which gives the count of 1 at the end.
  const std::string file = folder.Write(
      "trigger.xml",
      "<TriggerOutput><ArrayOfModifications><FileModificationItem name=\"x\"/></ArrayOfModifications></TriggerOutput>");
  auto list = std::make_shared<TKWTriggerFiles>();
  // The descriptor is created while the list is still empty and is not rebuilt after the load, so
  // the checks that follow would fail if it kept a copy of the list's state.
  auto descriptor = std::make_shared<TTriggerFilesDescriptor>(list);
  EXPECT_EQ(descriptor->ToString(), "");
  // The list is read on every request, so a load after the root was built shows.
  ASSERT_TRUE(list->LoadFromFile(file));
  EXPECT_EQ(descriptor->ToString(), file);
  EXPECT_EQ(testing_support::Follow(descriptor, {{"FileName"}})->ToString(), file);
  EXPECT_EQ(testing_support::Follow(descriptor, {{"Count"}})->ToString(), "1");
}

}  // namespace
}  // namespace quillon
