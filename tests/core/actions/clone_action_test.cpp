// Cloning copies an action the way a file would give it back: its own properties, custom
// properties and every child it stores, not only child actions, scripts and monitors.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/root_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/qlxml_copy.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/target_param_values.h"

namespace quillon {
namespace {

// Stands for a call that passes parameter values and keeps properties of a package definition.
class TCloneProbeAction : public TKWAction, public ICustomPropertyObject {
  QUILLON_ACTION(TCloneProbeAction, TKWAction)

 public:
  std::string FText;
  // Made together with the object, so GetChildren has a list to pass even when no child was ever
  // added.
  std::shared_ptr<TTargetParamValueList> Values = std::make_shared<TTargetParamValueList>();
  std::map<std::string, std::string> Custom;

  // The base passes its own children first and the value list follows. A child that is not passed
  // to proc here would be unknown to whoever walks the children, so a copy built from that walk
  // would lose it.
  void GetChildren(const TSerializeChildProc& proc) override {
    TKWAction::GetChildren(proc);
    proc(Values);
  }
  // The base sees each child first, whatever its type. A value list then replaces the one made at
  // construction instead of being merged into it, while for another kind of child the cast gives
  // null and Values stays as it was.
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override {
    TKWAction::AddChildObject(child);
    if (auto values = std::dynamic_pointer_cast<TTargetParamValueList>(child)) Values = values;
  }
  // Takes whatever name it is given. A repeated name overwrites the earlier value, and HasProperty
  // answers true only for names stored this way.
  void UpdateProperty(const std::string& name, const std::string& value) override { Custom[name] = value; }
  bool HasProperty(const std::string& name) const override { return Custom.count(name) > 0; }
  void WriteProperties(ICustomPropertyWriter& writer) override {
    for (const auto& [name, value] : Custom) writer.WriteProperty(name, ptString, value);
  }
};

}  // namespace

QUILLON_IMPLEMENT_CLASS(TCloneProbeAction) {
  c.SerializeAs("test.cloneprobe");
  c.Property("Text", &TCloneProbeAction::FText);
}

namespace {

// Registration happens once for the whole suite, before its first test, because a copy that is
// read back has to find the classes by their serialized names.
class CloneAction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TSerializationRegistry::RegisterClass<TCloneProbeAction>();
    RegisterTargetParamValueTypes();
    RegisterRootAction();
  }

  static std::shared_ptr<TCloneProbeAction> Probe(const std::string& text) {
    auto action = std::make_shared<TCloneProbeAction>();
    action->FText = text;
    return action;
  }
};

// Sets one value of each kind: a published property, an entry in the child list and a custom
// property. The count of 1 shows that the entry arrived exactly once, and the pointer comparison
// shows that the list is not shared. This clone gets an ID of its own and remembers the source's
// ID as its original.
TEST_F(CloneAction, CopiesParameterValuesAndCustomProperties) {
  auto source = Probe("call");
  source->Values->AddParamValue("Target", "two words");
  source->Custom["FromPackage"] = "kept value";
  auto copy = std::dynamic_pointer_cast<TCloneProbeAction>(source->CloneAction(true, nullptr, true));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->FText, "call");
  ASSERT_EQ(copy->Values->GetCount(), 1);
  EXPECT_NE(copy->Values, source->Values);
  EXPECT_EQ(copy->Values->GetParameterValueItem(0)->GetVariableName(), "Target");
  EXPECT_EQ(copy->Values->GetParameterValueItem(0)->GetValue(), "two words");
  EXPECT_EQ(copy->Custom["FromPackage"], "kept value");
  EXPECT_EQ(copy->GetOriginalActionID(), source->GetObjectID());
  EXPECT_NE(copy->GetObjectID(), source->GetObjectID());
}

// Unlike the clone above, this copy keeps the IDs, for the parent as well as for both children.
// Two children are used so that order counts too: index 0 must match "first" and index 1 "second".
TEST_F(CloneAction, DeepCopyOfTwoChildrenKeepsIDsAndTakesTheRoot) {
  auto root = std::make_shared<TRootAction>();
  auto parent = Probe("parent");
  parent->AddChildObject(Probe("first"));
  parent->AddChildObject(Probe("second"));
  auto copied = CopyQLXMLObject(parent, root);
  auto copy = std::dynamic_pointer_cast<TCloneProbeAction>(copied);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, parent);
  EXPECT_EQ(copy->GetObjectID(), parent->GetObjectID());
  EXPECT_EQ(copy->GetRootObject(), std::static_pointer_cast<ISerializable>(root));
  ASSERT_EQ(copy->GetChildActionCount(), 2);
  for (int i = 0; i < 2; ++i) {
    // The raw pointers own nothing. The copy and the parent hold their children for as long as the
    // loop runs.
    auto* child = dynamic_cast<TCloneProbeAction*>(copy->GetChildAction(i).get());
    auto* original = dynamic_cast<TCloneProbeAction*>(parent->GetChildAction(i).get());
    ASSERT_TRUE(child && original);
    EXPECT_NE(child, original);
    EXPECT_EQ(child->GetObjectID(), original->GetObjectID());
    EXPECT_EQ(child->FText, original->FText);
    EXPECT_EQ(child->GetParent(), std::static_pointer_cast<IKWAction>(copy));
    EXPECT_EQ(child->GetRootObject(), std::static_pointer_cast<ISerializable>(root));
  }
}

// With these arguments the child is left out and the ID is kept. The source must still have its
// one child afterwards, so cloning may not move children away.
TEST_F(CloneAction, WithoutChildrenTheCopyStandsAlone) {
  auto parent = Probe("parent");
  parent->AddChildObject(Probe("child"));
  auto copy = std::dynamic_pointer_cast<TKWAction>(parent->CloneAction(false, nullptr, false));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetChildActionCount(), 0);
  EXPECT_EQ(parent->GetChildActionCount(), 1);
  EXPECT_EQ(copy->GetObjectID(), parent->GetObjectID());
}

}  // namespace
}  // namespace quillon
