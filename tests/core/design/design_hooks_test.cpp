/*
 * Tests two process-wide hooks, the text field editor and the wizard service, first with nothing
 * installed and then with a test double. Calls go through free or static functions that give a
 * neutral answer when nothing is installed and otherwise forward to the double. An installed hook
 * stays in place until it is replaced, so each test that sets one clears it again before its final
 * checks.
 */
#include "core/design/design_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/reflection/class_info.h"
#include "core/design/wizard_service.h"

namespace quillon {
namespace {

TEST(EditTextField, WithoutAHookIsFalseAndLeavesTheText) {
  std::string text = "long text";
  EXPECT_FALSE(EditTextField(nullptr, text, true, false, nullptr, 3));
  EXPECT_EQ(text, "long text");
}

TEST(EditTextField, TheHookGetsTheArgumentsAndItsAnswerCounts) {
  int cursor = -1;
  SetEditTextFieldFunc([&](TObject*, std::string& text, bool usePercent, bool, const std::shared_ptr<IStringExpand>&,
                           int position) {
    cursor = position;
    text += usePercent ? " (edited)" : "";
    return true;
  });
  std::string text = "long text";
  EXPECT_TRUE(EditTextField(nullptr, text, true, false, nullptr, 4));
  // The hook captures cursor by reference, so it must be removed before this test returns.
  SetEditTextFieldFunc(nullptr);
  EXPECT_EQ(text, "long text (edited)");
  EXPECT_EQ(cursor, 4);
}

// Gives answers that differ from those without a service, so forwarding can be told apart: one
// null entry instead of an empty list, and the count passed in instead of 0.
class RecordingWizardService : public IWizardService {
 public:
  void DefineProjectVariable(const std::string& name, const std::string&, const std::string&) override {
    defined = name;
  }
  const TClassInfo* GetActionClass(const std::string&) override { return nullptr; }
  std::vector<std::shared_ptr<IInterface>> GetActionsOfType(const TClassInfo&) override { return {nullptr}; }
  int32_t InsertActionsInCurrentList(const std::vector<std::shared_ptr<IInterface>>&, int32_t count) override {
    return count;
  }
  void MarkSelectedProjectAsModified() override { ++marked; }
  void RegisterWizardClass(const TClassInfo&, const std::string&, const std::string&, const std::string&,
                           bool) override {}
  std::string defined;
  int marked = 0;
};

TEST(WizardService, AnswersWithoutAServiceAndForwardsToOne) {
  TCoreWizardService::DefineProjectVariable("A", "G", "1");
  EXPECT_EQ(&TCoreWizardService::GetActionClass("Comment"), &TObject::StaticClass());
  EXPECT_TRUE(TCoreWizardService::GetActionsOfType(TObject::StaticClass()).empty());
  EXPECT_EQ(TCoreWizardService::InsertActionsInCurrentList({}, 3), 0);

  auto service = std::make_shared<RecordingWizardService>();
  SetWizardService(service);
  TCoreWizardService::DefineProjectVariable("A", "G", "1");
  TCoreWizardService::MarkSelectedProjectAsModified();
  EXPECT_EQ(TCoreWizardService::InsertActionsInCurrentList({}, 3), 3);
  EXPECT_EQ(TCoreWizardService::GetActionsOfType(TObject::StaticClass()).size(), 1u);
  // The service answers null here, and the wrapper, which returns a reference, falls back to
  // TObject.
  EXPECT_EQ(&TCoreWizardService::GetActionClass("Comment"), &TObject::StaticClass());
  SetWizardService(nullptr);
  EXPECT_EQ(service->defined, "A");
  EXPECT_EQ(service->marked, 1);
  // Only the local pointer is left, so clearing the service also released its share.
  EXPECT_EQ(service.use_count(), 1);
}

}  // namespace
}  // namespace quillon
