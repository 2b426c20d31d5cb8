/*
 * Covers the list of target parameter values: lookup by name, sharing of items between lists,
 * removal, and the way children pass to a writer and back. The list holds shared pointers, so
 * lists filled from one another see the same items while each keeps its own order and count.
 */
#include "core/variables/target_param_values.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

TEST(TargetParamValueListTest, NamesCompareExactly) {
  TTargetParamValueList list;
  list.AddParamValue("Version", "%V%");
  list.AddParamValue("Mode", "debug");
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.IndexOfName("Mode"), 1);
  // Differs from the stored name only in case, which is enough to miss; a miss gives -1 and no
  // exception.
  EXPECT_EQ(list.IndexOfName("mode"), -1);
  EXPECT_EQ(list.IndexOfName("Other"), -1);
  auto item = list.GetParameterValueItem(0);
  EXPECT_EQ(item->GetVariableName(), "Version");
  EXPECT_EQ(item->GetValue(), "%V%");
  EXPECT_EQ(item->GetOutVariableName(), "");
  // Valid indexes run from 0 to the count less one, so with two items 2 is already out of range.
  EXPECT_THROW(list.GetParameterValueItem(2), EListError);
  EXPECT_THROW(list.GetParameterValueItem(-1), EListError);
}

TEST(TargetParamValueListTest, ApplySharesTheItems) {
  auto source = std::make_shared<TTargetParamValueList>();
  source->AddParamValue("A", "1");
  source->AddParamValue("B", "2");
  TTargetParamValueList target;
  target.AddParamValue("Old", "x");
  // Apply replaces what the target held: "Old" is gone and the count is 2, not 3.
  target.Apply(source);
  ASSERT_EQ(target.GetCount(), 2);
  EXPECT_EQ(target.GetParameterValueItem(0), source->GetParameterValueItem(0));
  source->GetParameterValueItem(1)->SetValue("changed");
  EXPECT_EQ(target.GetParameterValueItem(1)->GetValue(), "changed");
  // Applying a list to itself keeps it.
  auto self = std::make_shared<TTargetParamValueList>();
  self->AddParamValue("A", "1");
  // Clearing the target before copying from the source would empty the list here, because both are
  // the same object.
  self->Apply(self);
  EXPECT_EQ(self->GetCount(), 1);
}

TEST(TargetParamValueListTest, AddRemoveAndCopyOut) {
  TTargetParamValueList list;
  auto item = std::make_shared<TTargetParamValue>();
  item->SetVariableName("P");
  item->SetOutVariableName("Result");
  list.Add(item);
  // The same item may be in the list twice. Remove then takes out one entry, leaving a count of 1,
  // while the copy made before keeps both.
  list.Add(item);
  auto copy = list.ToList();
  list.Remove(item);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(copy.size(), 2u);
  // Removing an item that was not added changes nothing and raises nothing.
  list.Remove(std::make_shared<TTargetParamValue>());
  EXPECT_EQ(list.GetCount(), 1);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(TargetParamValueListTest, ChildrenGoToTheWriterInOrderAndComeBack) {
  TTargetParamValueList written;
  written.AddParamValue("First", "1");
  written.AddParamValue("Second", "2");
  TTargetParamValueList read;
  // The callback plays both writer and reader, passing each child straight into the second list,
  // so the order checked below is the order in which GetChildren hands them out.
  written.GetChildren([&](const std::shared_ptr<ISerializable>& child) { read.AddChildObject(child); });
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_EQ(read.GetParameterValueItem(0)->GetVariableName(), "First");
  EXPECT_EQ(read.GetParameterValueItem(1)->GetVariableName(), "Second");

  // Registration has to come before the lookups by type name. The second lookup is in lower case,
  // so these names ignore case, unlike the parameter names above.
  RegisterTargetParamValueTypes();
  EXPECT_EQ(TSerializationRegistry::FindClass("Target.ArgValue"), &TTargetParamValue::StaticClass());
  EXPECT_EQ(TSerializationRegistry::FindClass("target.argvalues"), &TTargetParamValueList::StaticClass());
  const auto& props = TTargetParamValue::StaticClass();
  for (const char* name : {"VariableName", "Value", "OutVariableName"}) EXPECT_NE(props.FindProperty(name), nullptr);
}

}  // namespace
}  // namespace quillon
