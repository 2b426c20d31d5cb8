/*
 * Exercises the list of a target's dependencies, each made of a target ID, optional parameter
 * values and two flags. The tests separate what is compared by ID from what is compared by object,
 * and what a copy shares from what it owns. The last one sends a list through the XML writer and
 * reader, then reads a single dependency with its flags left out.
 */
#include "core/project/target_dependency.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/serialization/qlxml_reader.h"
#include "core/serialization/qlxml_writer.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/target_param_values.h"

namespace quillon {
namespace {

class TargetDependencies : public ::testing::Test {
 protected:
  // Both are needed for reading, as a dependency contains parameter values whose classes must be
  // known too.
  static void SetUpTestSuite() {
    RegisterTargetDependencyTypes();
    RegisterTargetParamValueTypes();
  }
};

// "{B}" gives 1, not 2: the entry "{b}" comes first and matches without regard to case, though the
// exact spelling follows. Duplicates are allowed in the list.
TEST_F(TargetDependencies, IndexOfIgnoresCaseAndFindsTheFirst) {
  TTargetDependencies list;
  list.Add("{A}", nullptr, false, true);
  list.Add("{b}", nullptr, false, true);
  list.Add("{B}", nullptr, true, false);
  EXPECT_EQ(list.IndexOf("{B}"), 1);
  EXPECT_EQ(list.IndexOf("{a}"), 0);
  EXPECT_EQ(list.IndexOf("{C}"), -1);
}

// Assign drops "{OLD}" and takes over the same objects as the source. Items 0 and 2 both have the
// ID "{A}", so deleting item 2 and still finding item 0 shows that Delete goes by object, not by
// ID.
TEST_F(TargetDependencies, AssignSharesAndDeleteRemovesTheVeryObject) {
  auto source = std::make_shared<TTargetDependencies>();
  source->Add("{A}", nullptr, false, true);
  source->Add("{B}", nullptr, false, true);
  source->Add("{A}", nullptr, false, true);
  TTargetDependencies list;
  list.Add("{OLD}", nullptr, false, true);
  list.Assign(source);
  ASSERT_EQ(list.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetItem(i), source->GetItem(i));
  list.Delete(source->GetItem(2));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0), source->GetItem(0));
  // An object that is not in the list is ignored.
  list.Delete(std::make_shared<TTargetDependency>());
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_THROW(list.GetItem(2), EListError);
}

// Clone makes new dependency objects but passes on the same parameter values, so setting "slow"
// through the copy also changes the original.
TEST_F(TargetDependencies, ClonesShareTheParameterValueObjects) {
  auto values = std::make_shared<TTargetParamValueList>();
  values->AddParamValue("Mode", "fast");
  TTargetDependencies list;
  list.Add("{A}", values, true, false);
  auto clone = list.Clone();
  ASSERT_EQ(clone->GetCount(), 1);
  auto copy = clone->GetItem(0);
  EXPECT_NE(copy, list.GetItem(0));
  EXPECT_EQ(copy->GetTargetID(), "{A}");
  EXPECT_TRUE(copy->GetResetDependencyChain());
  EXPECT_FALSE(copy->GetEnabled());
  copy->GetParams()->GetParameterValueItem(0)->SetValue("slow");
  EXPECT_EQ(list.GetItem(0)->GetParams()->GetParameterValueItem(0)->GetValue(), "slow");
}

TEST_F(TargetDependencies, WriteTheirFlagsAlwaysAndReadDefaultsWhenMissing) {
  auto values = std::make_shared<TTargetParamValueList>();
  values->AddParamValue("Mode", "fast");
  auto list = std::make_shared<TTargetDependencies>();
  list->Add("{A}", values, false, true);
  TQLXMLWriter writer;
  ASSERT_TRUE(writer.WriteRootObject(list));
  const std::string xml = writer.SaveAsXMLString();
  // Both flags have their default values here, and they must still be written.
  EXPECT_NE(xml.find("name=\"Enabled\" type=\"Boolean\">true<"), std::string::npos) << xml;
  EXPECT_NE(xml.find("name=\"ResetDependencyChain\" type=\"Boolean\">false<"), std::string::npos) << xml;

  TQLXMLReader reader;
  ASSERT_TRUE(reader.LoadFromXMLString(xml));
  std::shared_ptr<ISerializable> result;
  reader.ReadRootObject(nullptr, nullptr, result);
  auto read = std::dynamic_pointer_cast<ITargetDependencies>(result);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetCount(), 1);
  EXPECT_EQ(read->GetItem(0)->GetParams()->GetParameterValueItem(0)->GetValue(), "fast");

  // Gives a target ID and no flags, so Enabled has to come out true and ResetDependencyChain
  // false.
  const std::string bare =
      "<QLXML><Object Class=\"TTargetDependency\" XMLID=\"{D}\">"
      "<Property MultiValue=\"0\" name=\"TargetID\" type=\"string\">{B}</Property></Object></QLXML>";
  ASSERT_TRUE(reader.LoadFromXMLString(bare));
  // Reuses the variable that still holds the list; the cast below succeeds just if it was replaced
  // by the dependency.
  reader.ReadRootObject(nullptr, nullptr, result);
  auto dependency = std::dynamic_pointer_cast<ITargetDependency>(result);
  ASSERT_TRUE(dependency);
  EXPECT_EQ(dependency->GetTargetID(), "{B}");
  EXPECT_TRUE(dependency->GetEnabled());
  EXPECT_FALSE(dependency->GetResetDependencyChain());
}

}  // namespace
}  // namespace quillon
