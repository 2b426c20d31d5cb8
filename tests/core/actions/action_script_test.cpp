/*
 * Exercises a script object and its parameter block. Text and breakpoint lists are written through
 * setters and read back, because both setters normalize what they receive: the text loses one
 * final CRLF, and the list keeps distinct whole numbers only. The tests work on the concrete
 * TBuildScript where they check that normalizing, and on the object from CreateScriptObject where
 * they check the defaults. The last test goes through the serialization registry instead:
 * registration must run before the class lookup, and the stored properties are then written by
 * name to show that they reach the same state as the direct setters.
 */
#include "core/actions/action_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/reflection/property_info.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

std::shared_ptr<TBuildScript> NewScript() { return std::make_shared<TBuildScript>(); }

TEST(ActionScript, NewScriptIsEmptyJavaScriptProcedure) {
  auto script = CreateScriptObject();
  EXPECT_EQ(script->GetName(), "");
  EXPECT_EQ(script->GetScript(), "");
  EXPECT_EQ(script->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(script->GetBreakPointCount(), 0);
  EXPECT_EQ(script->GetBreakPointsStore(), "");
  ASSERT_NE(script->GetParams(), nullptr);
  EXPECT_EQ(script->GetParams()->GetCount(), 0);
  EXPECT_EQ(script->GetParams()->GetScriptType(), stProcedure);
  // Each script has its own parameter block.
  EXPECT_NE(CreateScriptObject()->GetParams(), script->GetParams());
}

// Only a complete CRLF pair at the very end is removed, and only once. From "a\r\n\r\n" the last
// pair goes and "a\r\n" stays, while a lone CR, a lone LF or a pair inside the text is left alone.
TEST(ActionScript, WritingTheTextDropsOneTrailingCrLf) {
  const struct {
    std::string written, kept;
  } cases[] = {
      {"a\r\n\r\n", "a\r\n"}, {"a\r\n", "a"},       {"\r\n", ""},     {"", ""},
      {"a\n", "a\n"},         {"a\r", "a\r"},       {"a\r\nb", "a\r\nb"},
  };
  for (const auto& c : cases) {
    auto script = NewScript();
    script->SetScript(c.written);
    // PrintToString escapes control characters, so a failure message shows which line break was
    // written.
    EXPECT_EQ(script->GetScript(), c.kept) << testing::PrintToString(c.written);
  }
}

// Entries that are not whole numbers, are empty or do not fit are dropped without an error, and a
// repeated line keeps its first place. So "5,5,2" becomes "5,2", "1.5,-2" keeps only -2, and
// 99999999999 is too large and leaves just the 4.
TEST(ActionScript, BreakPointsStoreKeepsTheWholeNumbersInOrder) {
  const struct {
    std::string written, lines;
  } cases[] = {
      {"3,x,10,", "3,10"}, {"", ""},       {",,", ""},          {"5,5,2", "5,2"},
      {"1.5,-2", "-2"},    {" 7,8", "7,8"}, {"99999999999,4", "4"}, {"12", "12"},
  };
  for (const auto& c : cases) {
    auto script = NewScript();
    script->AddBreakPoint(40);  // replaced, not joined
    script->SetBreakPointsStore(c.written);
    EXPECT_EQ(script->GetBreakPointsStore(), c.lines) << c.written;
  }
  auto script = NewScript();
  script->SetBreakPointsStore("3,x,10,");
  ASSERT_EQ(script->GetBreakPointCount(), 2);
  EXPECT_EQ(script->GetBreakPoint(0), 3);
  EXPECT_EQ(script->GetBreakPoint(1), 10);
}

TEST(ActionScript, BreakPointLinesAreASetInInsertionOrder) {
  auto script = NewScript();
  script->AddBreakPoint(8);
  script->AddBreakPoint(2);
  script->AddBreakPoint(8);
  EXPECT_EQ(script->GetBreakPointsStore(), "8,2");
  // Removing a line that is not in the set changes nothing.
  script->RemoveBreakPoint(5);
  script->RemoveBreakPoint(8);
  EXPECT_EQ(script->GetBreakPointsStore(), "2");
  // One line is left, so index 1 is just past the end and must raise, as a negative index does.
  EXPECT_THROW(script->GetBreakPoint(1), EListError);
  EXPECT_THROW(script->GetBreakPoint(-1), EListError);
  script->ClearBreakPoints();
  EXPECT_EQ(script->GetBreakPointCount(), 0);
}

TEST(ActionScriptParams, LookupsAddAndDelete) {
  TScriptParams params;
  auto action = params.Add("Action", ptConst);
  auto blank = params.Add();
  blank->SetName("AllowRetry");
  blank->SetParamType(ptVar);
  blank->SetValue(TVariant(true));
  blank->SetTypeName("Boolean");

  EXPECT_EQ(params.GetCount(), 2);
  EXPECT_EQ(params.GetParam(0), action);
  // Unlike breakpoint access, an index outside the range gives a null pointer here, not an
  // exception.
  EXPECT_EQ(params.GetParam(2), nullptr);
  EXPECT_EQ(params.GetParam(-1), nullptr);
  // Lookup by name ignores case.
  EXPECT_EQ(params.GetParamByName("ALLOWRETRY"), blank);
  EXPECT_EQ(params.GetParamByName("Missing"), nullptr);
  EXPECT_EQ(blank->GetParamType(), ptVar);
  EXPECT_TRUE(blank->GetValue().ToBoolean());
  EXPECT_EQ(blank->GetTypeName(), "Boolean");
  EXPECT_EQ(action->GetTypeName(), "");

  params.SetScriptType(stFunction);
  EXPECT_EQ(params.GetScriptType(), stFunction);
  // Deleting an index outside the range is ignored, so the following Delete(0) still finds both
  // parameters and moves the second one to index 0.
  params.Delete(5);
  params.Delete(0);
  ASSERT_EQ(params.GetCount(), 1);
  EXPECT_EQ(params.GetParam(0), blank);
  params.Clear();
  EXPECT_EQ(params.GetCount(), 0);
}

TEST(ActionScript, ReadersFindItAsActionScriptWithItsStoredProperties) {
  RegisterActionScriptTypes();
  const TClassInfo* cls = TSerializationRegistry::FindClass("Action.Script");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Name(), "TBuildScript");
  // The class is found under mixed case but reports its serialized name in lower case.
  EXPECT_EQ(TSerializationRegistry::FindSerializeName(*cls), "action.script");

  auto object = TSerializableObject::CreateForReading(*cls, nullptr, "action.script");
  auto script = std::dynamic_pointer_cast<IKWActionScript>(object);
  ASSERT_NE(script, nullptr);

  std::vector<std::string> names;
  for (const TPropertyInfo* p : cls->Properties()) {
    if (p->IsPublished()) names.push_back(p->Name() + ":" + p->TypeName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Name:string", "Script:TScriptProperty", "ScriptLanguage:string",
                                              "BreakPointsStore:string"}));

  // What a reader does with the stored values.
  cls->FindProperty("Name")->SetStr(*object, "OnRetry");
  // The stored text passes through the same trimming as SetScript, so its final CRLF is gone when
  // it is read back.
  cls->FindProperty("Script")->SetStr(*object, "AllowRetry = false;\r\n");
  cls->FindProperty("ScriptLanguage")->SetStr(*object, "VBScript");
  cls->FindProperty("BreakPointsStore")->SetStr(*object, "1,4");
  EXPECT_EQ(script->GetName(), "OnRetry");
  EXPECT_EQ(script->GetScript(), "AllowRetry = false;");
  EXPECT_EQ(script->GetScriptLanguage(), "VBScript");
  EXPECT_EQ(cls->FindProperty("BreakPointsStore")->GetStr(*object), "1,4");
}

}  // namespace
}  // namespace quillon
