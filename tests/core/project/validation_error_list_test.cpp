/*
 * Tests the list that collects validation errors and the entries in it. An entry belongs to one
 * action, is made by the list and takes over the action list set at that moment; its error lines
 * are then added as caption and message, optionally with the settings object they concern. The
 * last tests run a whole validation walk over a small tree of checked actions and resolve the list
 * through the IoC container.
 */
#include "core/project/validation_error_list.h"

#include <gtest/gtest.h>

#include "core/actions/test_actions.h"
#include "core/ioc/core_ioc.h"
#include "core/options/options_object.h"

namespace quillon {
namespace {

using testing::NewAction;

// Valid unless its text is empty; raises for the text "throw".
class TCheckedAction : public testing::TTestAction {
 public:
  // An entry is filled in only for the empty text. For "throw" nothing is added here, so whatever
  // line the walk test finds comes from the code that caught the exception.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override {
    if (FText == "throw") throw Exception("cannot check");
    if (!FText.empty()) return true;
    error->AddError("Text", "Text is empty", nullptr);
    return false;
  }
};

// The caption "Mail Settings" and the key "Mail" differ on purpose for the check: an error line
// names its page by the caption.
class TMailSettings : public TKWOptionsObject {
  QUILLON_OPTIONS_CLASS(TMailSettings, "Mail Settings", "Samples")
 public:
  std::string GetOptionKey() override { return "Mail"; }
};

TEST(ValidationErrorList, EntriesCarryTheActionAndTheCurrentActionList) {
  TKWActionValidateErrorList list;
  auto action = NewAction("x");
  auto before = list.AddActionValidationError(action);
  // Applies only to entries made from here on: the earlier one keeps its empty ID and name.
  list.SetActionList("{LIST}", "Default");
  auto after = list.AddActionValidationError(action);

  EXPECT_EQ(list.GetErrorCount(), 2);
  EXPECT_EQ(before->GetActionListID(), "");
  EXPECT_EQ(before->GetActionListName(), "");
  EXPECT_EQ(after->GetActionID(), action->GetObjectID());
  EXPECT_EQ(after->GetActionDesc(), action->GetDescription());
  EXPECT_EQ(after->GetActionListID(), "{LIST}");
  EXPECT_EQ(after->GetActionListName(), "Default");
  EXPECT_EQ(after->GetImageIndex(), action->GetImageIndex());

  list.Remove(before);
  list.Remove(before);  // not in the list any more: nothing happens
  EXPECT_EQ(list.GetErrorCount(), 1);
  EXPECT_EQ(list.GetValidationErrors(0), after);
  list.Clear();
  EXPECT_EQ(list.GetErrorCount(), 0);
}

TEST(ValidationErrorList, IndexesOutsideTheListGiveNothing) {
  TKWActionValidateErrorList list;
  list.AddActionValidationError(NewAction());
  // With one entry the valid indexes run from 0 to 0; the numbers on either side give null and
  // raise nothing.
  EXPECT_EQ(list.GetValidationErrors(-1), nullptr);
  EXPECT_EQ(list.GetValidationErrors(1), nullptr);
  EXPECT_NE(list.GetValidationErrors(0), nullptr);
}

TEST(ValidationErrorList, LinesJoinCaptionAndMessageAndNameTheSettingsPage) {
  TKWActionValidationError entry("{A}", "desc", "", "", 3);
  auto options = std::make_shared<TMailSettings>();
  entry.AddError("Server", "is empty", options);
  entry.AddError("", "plain", nullptr);
  // A settings object of a type that is no options object is accepted, but the line then names no
  // page, just as if null had been passed.
  entry.AddError("Other", "not an options object", std::make_shared<TKWActionValidateErrorList>());
  ASSERT_EQ(entry.GetErrors().Count(), 3);
  EXPECT_EQ(entry.GetErrors().Strings(0), "Server=is empty");
  // The equals sign stays even when the caption is empty, so a line can be split at its first one
  // either way.
  EXPECT_EQ(entry.GetErrors().Strings(1), "=plain");
  EXPECT_EQ(entry.GetErrorOption(0), "Mail Settings");
  EXPECT_EQ(entry.GetErrorOption(1), "");
  EXPECT_EQ(entry.GetErrorOption(2), "");
  entry.ClearErrors();
  EXPECT_EQ(entry.GetErrors().Count(), 0);
  // Unlike GetValidationErrors, which gives null, an entry raises for an index outside its lines;
  // after the clearing even 0 is outside.
  EXPECT_THROW(entry.GetErrorOption(0), EListError);
}

TEST(ValidationErrorList, AValidationWalkKeepsOnlyTheInvalidActions) {
  auto root = NewAction<TCheckedAction>("ok");
  auto empty = NewAction<TCheckedAction>("");
  auto raising = NewAction<TCheckedAction>("throw");
  empty->SetParent(root);
  raising->SetParent(root);
  auto list = std::make_shared<TKWActionValidateErrorList>();
  list->SetActionList("{L}", "Main");

  // The root itself is valid, yet the result is false because of its children. The walk goes on
  // after the first invalid action, which is why both children are listed, in child order.
  EXPECT_FALSE(root->InternalValidate(nullptr, list, true));
  ASSERT_EQ(list->GetErrorCount(), 2);
  EXPECT_EQ(list->GetValidationErrors(0)->GetActionID(), empty->GetObjectID());
  auto raised = list->GetValidationErrors(1);
  ASSERT_EQ(raised->GetErrors().Count(), 1);
  // An exception thrown by Validate does not leave the walk; its message becomes an error line
  // without a caption.
  EXPECT_EQ(raised->GetErrors().Strings(0), "=cannot check");
  EXPECT_EQ(raised->GetErrorOption(0), "");

  auto valid = std::make_shared<TKWActionValidateErrorList>();
  EXPECT_TRUE(NewAction<TCheckedAction>("fine")->InternalValidate(nullptr, valid, true));
  EXPECT_EQ(valid->GetErrorCount(), 0);
}

TEST(ValidationErrorList, EveryResolveGivesANewList) {
  TCoreIoC::ReleaseSingletons();
  TKWActionValidateErrorList::RegisterTypes();
  auto first = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  // The first list is still held while the second is made, so the two cannot be equal through a
  // reused address.
  EXPECT_NE(first, TCoreIoC::Resolve<IKWActionValidateErrorList>());
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
