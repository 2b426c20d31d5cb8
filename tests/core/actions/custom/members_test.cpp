#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/custom/control_event_def.h"
#include "core/actions/custom/event_def.h"
#include "core/actions/custom/options_def.h"
#include "core/actions/custom/property_def.h"
#include "core/actions/custom/property_page_def.h"
#include "core/actions/custom/property_set_def.h"
#include "core/actions/custom/script_def.h"
#include "core/base/convert.h"
#include "core/base/guid.h"
#include "core/base/variant.h"
#include "core/xml/xml_document.h"
#include "core/actions/custom/package_test_fixture.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;

class MembersTest : public PackageTest {};

TEST_F(MembersTest, AddParamOfAKnownNameChangesOnlyItsDirection) {
  TKWUserActionScriptParamsDef params;
  auto data = params.AddParam("data", ptIn);
  EXPECT_EQ(params.AddParam("Data", ptInOut), data);
  EXPECT_EQ(params.GetCount(), 1);
  EXPECT_EQ(data->GetName(), "data");
  EXPECT_EQ(data->GetParamType(), ptInOut);
  params.RemoveByName("DATA");
  EXPECT_EQ(params.GetCount(), 0);
}

TEST_F(MembersTest, OnlyAChangedTextClearsTheValidFlag) {
  TKWUserScriptDef script("OnExecute");
  TKWUserActionControlEventDef controlEvent;
  script.SetScript("a");
  controlEvent.SetScript("a");
  script.SetScriptIsValid(true);
  controlEvent.SetScriptIsValid(true);
  script.SetScript("a");
  controlEvent.SetScript("a");
  EXPECT_TRUE(script.GetScriptIsValid());
  EXPECT_TRUE(controlEvent.GetScriptIsValid());
  script.SetScript("b");
  controlEvent.SetScript("A");
  EXPECT_FALSE(script.GetScriptIsValid());
  EXPECT_FALSE(controlEvent.GetScriptIsValid());
}

TEST_F(MembersTest, ClonesShareNothingWithTheirSource) {
  auto script = std::make_shared<TKWUserScriptDef>("Run");
  script->SetScript("x");
  script->SetScriptType(TKWScriptType::stProcedure);
  script->SetScriptIsValid(true);
  script->GetParams()->AddParam("Count", ptInOut)->SetValue(TVariant(int32_t(1)));
  auto clone = script->Clone();
  auto* typed = dynamic_cast<TKWUserScriptDef*>(clone.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(typed->GetScriptIsValid());
  EXPECT_EQ(clone->GetScriptType(), TKWScriptType::stProcedure);
  EXPECT_NE(clone->GetParams(), script->GetParams());
  auto cloned = clone->GetParams()->GetParam(0);
  EXPECT_NE(cloned, script->GetParams()->GetParam(0));
  EXPECT_EQ(cloned->GetParamType(), ptInOut);
  script->GetParams()->GetParam(0)->SetValue(TVariant(int32_t(2)));
  cloned->SetName("Other");
  EXPECT_EQ(cloned->GetValue().ToInteger(), 1);
  EXPECT_EQ(script->GetParams()->GetParam(0)->GetName(), "Count");
}

TEST_F(MembersTest, HeadersComeFromTheLanguagesEngineClass) {
  TKWUserScriptDef script("OnExecute");
  script.GetParams()->AddParam("Context", ptIn);
  script.GetParams()->AddParam("Value", ptInOut);
  EXPECT_EQ(script.GetScriptDefHeader("testlang", ""), "fn OnExecute(Context,Value)");
  EXPECT_EQ(script.GetScriptDefFooter("TestLang"), "end fn");
  EXPECT_EQ(script.GetScriptDefHeader("NoSuchLanguage", ""), "");
  script.SetScriptType(TKWScriptType::stProcedure);
  EXPECT_EQ(script.GetScriptDefHeader("TestLang", "Q_"), "proc Q_OnExecute(Context,Value)");
  EXPECT_EQ(script.GetScriptDefFooter("TestLang"), "end proc");
  script.SetScriptType(TKWScriptType::stStandalone);
  EXPECT_EQ(script.GetScriptDefHeader("TestLang", ""), "");
  EXPECT_EQ(script.GetScriptDefFooter("TestLang"), "");
  TKWUserActionControlEventDef controlEvent;
  controlEvent.SetName("OnClick");
  controlEvent.GetParameters().SetCommaText("Sender");
  EXPECT_EQ(controlEvent.GetScriptDefHeader("TestLang", "Button1"), "proc Button1OnClick(Sender)");
  EXPECT_EQ(controlEvent.GetScriptDefFooter("TestLang"), "end proc");
}

TEST_F(MembersTest, EventParametersAreUniqueAndMove) {
  TKWUserActionEventDef event;
  auto a = event.AddParameter("A", ptIn);
  event.AddParameter("B", ptIn);
  event.AddParameter("C", ptInOut);
  try {
    event.AddParameter("b", ptIn);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Parameter : b - already exists!");
  }
  event.MoveParameter(a, 2);
  EXPECT_EQ(event.GetParameter(2), a);
  EXPECT_THROW(event.MoveParameter(a, 3), EListError);
  EXPECT_EQ(event.GetParameterCount(), 3);
  EXPECT_EQ(event.IndexOfParameter(a), 2);
  // Inserted first: the order in which a call's arguments are evaluated is the compiler's.
  const auto inserted = event.InsertParameter(a, "D", ptIn);
  EXPECT_EQ(inserted, event.GetParameter(2));
}

struct PageCase {
  const char* kind;
  V params;
};

class PageScripts : public MembersTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageScripts, TakeTheParametersOfTheirPageKind) {
  const std::string kind = GetParam().kind;
  std::shared_ptr<IKWUserActionPropertyPageDef> page;
  if (kind == "action") page = TCoreIoC::Resolve<IKWUserActionPropertyPageDef>();
  if (kind == "option") page = TCoreIoC::Resolve<IKWUserPropPageWithScriptDef>();
  if (kind == "shared") {
    page = std::dynamic_pointer_cast<IKWUserActionPropertyPageDef>(TCoreIoC::Resolve<IKWUserSharedPropertyPage>());
  }
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetControlEventCount(), 0);
  EXPECT_EQ(dynamic_cast<TKWUserActionPropertyPageDef&>(*page).GetControlsXMLSource(), "<controls/>");
  EXPECT_EQ(page->GetReadDataScript()->GetScriptType(), TKWScriptType::stProcedure);
  EXPECT_EQ(page->GetWriteDataScript()->GetScriptType(), TKWScriptType::stProcedure);
  EXPECT_EQ(page->GetValidateScript()->GetScriptType(), TKWScriptType::stFunction);
  for (auto script : {page->GetReadDataScript(), page->GetWriteDataScript(), page->GetValidateScript()}) {
    EXPECT_EQ(ParamNames(*script), GetParam().params) << kind << " " << script->GetName();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PageScripts,
                         ::testing::Values(PageCase{"action", {"Action", "Page", "Properties"}},
                                           PageCase{"option", {"Page", "Properties"}},
                                           PageCase{"shared", {"Page", "Properties", "Action"}}));

TEST_F(MembersTest, RenameControlsAppliesLinesInOrder) {
  TKWUserActionPropertyPageDef page;
  auto first = page.AddControlEvent("Edit1", "OnChange", "Sender");
  auto other = page.AddControlEvent("edit1", "OnExit", "");
  TStringList lines;
  lines.Add("Edit1=NameEdit");
  lines.Add("no equals sign");
  lines.Add("NameEdit=TitleEdit");
  page.RenameControls(lines);
  EXPECT_EQ(first->GetControlName(), "TitleEdit");
  EXPECT_EQ(other->GetControlName(), "edit1");
  EXPECT_EQ(page.FindControlEvent("onexit"), other);
  EXPECT_EQ(page.GetControlEvent(5), nullptr);
  EXPECT_THROW(page.DeleteControlEvent(5), EListError);
}

TEST_F(MembersTest, AProxyIsAnEmptyPageThatNamesItsSharedPage) {
  auto proxy = std::dynamic_pointer_cast<IKWUserPropPageWithScriptDef>(
      TCoreIoC::Resolve<IKWUserActionPropertyPageProxyDef>());
  ASSERT_TRUE(proxy);
  proxy->SetName("A&B");
  EXPECT_EQ(proxy->GetScriptLanguage(), "VBScript");
  EXPECT_EQ(proxy->GetReadDataScript(), nullptr);
  EXPECT_EQ(proxy->AddControlEvent("c", "e", ""), nullptr);
  EXPECT_TRUE(proxy->GetIsSharedPageProxy());
  TXmlDocument document;
  ASSERT_TRUE(document.LoadXML(proxy->GetXML()));
  TXmlNode root = document.DocumentElement();
  EXPECT_EQ(root.NodeName(), "propertypage");
  EXPECT_EQ(root.Attributes().size(), 2u);
  EXPECT_EQ(root.GetAttribute("name"), "A&amp;B");
  EXPECT_EQ(root.GetAttribute("sharedpageproxy"), "True");
}

TEST_F(MembersTest, PagesRefuseControlsThatAreNotAControlsElement) {
  TKWUserActionPropertyPageDef page;
  page.SetName("Main");
  TXmlDocument document;
  for (const char* controls : {"<controls><edit>", "<form/>", ""}) {
    page.SetControlsXMLSource(controls);
    try {
      page.SaveToXML(document, nullptr);
      FAIL() << controls;
    } catch (const EXMLError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Main\""), std::string::npos) << e.what();
    }
  }
  ASSERT_TRUE(document.LoadXML("<propertypage name=\"Side\"><scripts/></propertypage>"));
  TXmlNode root = document.DocumentElement();
  EXPECT_THROW(page.LoadFromXML(root), EXMLError);
}

TEST_F(MembersTest, StoredOrdinalsOutsideTheirEnumerationReadAsTheDefault) {
  TXmlDocument document;
  ASSERT_TRUE(document.LoadXML("<p><script name=\"S\" scripttype=\"7\"/>"
                               "<property name=\"P\" type=\"String\" stringsubtype=\"9\"/>"
                               "<property name=\"F\" type=\"string\" stringsubtype=\"1\">"
                               "<filefilter><![CDATA[*.txt]]></filefilter></property></p>"));
  TXmlNode script = document.DocumentElement().FirstChild();
  TKWUserScriptDef scriptDef;
  scriptDef.SetScriptType(TKWScriptType::stStandalone);
  scriptDef.SetScriptIsValid(true);
  scriptDef.LoadFromXML(script);
  EXPECT_EQ(scriptDef.GetScriptType(), TKWScriptType::stFunction);
  EXPECT_FALSE(scriptDef.GetScriptIsValid());
  TXmlNode property = script.NextSibling();
  TKWUserActionPropertyDef propertyDef;
  propertyDef.LoadFromXML(property);
  EXPECT_EQ(propertyDef.GetStringPropertySubtype(), TKWStringPropertySubtype::stDefault);
  TXmlNode file = property.NextSibling();
  propertyDef.LoadFromXML(file);
  EXPECT_EQ(propertyDef.GetName(), "F");
  EXPECT_EQ(propertyDef.GetFileFilter(), "*.txt");
  EXPECT_NE(propertyDef.GetXML().find("stringsubtype=\"1\""), std::string::npos);
}

TEST_F(MembersTest, NewOptionsAndPropertySetsStartFromTheirDefaults) {
  TKWUserOptionsDef first;
  TKWUserOptionsDef second;
  EXPECT_EQ(first.GetOptionTitle(), "Options Title");
  EXPECT_EQ(first.GetOptionsLocation(), olMachine);
  EXPECT_EQ(first.GetOptionsFrameHelpTopic(), 0u);
  EXPECT_TRUE(IsGuidString(first.GetOptionGUID()));
  EXPECT_NE(first.GetOptionGUID(), second.GetOptionGUID());
  EXPECT_EQ(first.NewOptionPage("Page")->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(first.NewOptionPage("page")->GetName(), "page1");
  EXPECT_EQ(first.FindOptionProperty("x"), nullptr);
  first.NewProperty("Port", TKWUserActionPropertyType::ptInteger, false);
  EXPECT_EQ(first.FindOptionProperty("PORT")->GetPropertyType(), TKWUserActionPropertyType::ptInteger);

  TKWUserPropertySetDef set("p.pkg");
  EXPECT_EQ(set.GetTypeName(), "New Property Set - Rename Me!");
  EXPECT_EQ(set.GetSerializationName(), "propertyset.newpropertyset-renameme!");
  set.SetTypeName("Build Info 2.0");
  EXPECT_EQ(set.GetSerializationName(), "propertyset.buildinfo20");
  set.NewProperty("Number", TKWUserActionPropertyType::ptInteger, false)->SetDefaultValue("4");
  EXPECT_EQ(set.GetPropertyDefaultValue(0), "4");
  EXPECT_THROW(set.InsertProperty(nullptr, "number", TKWUserActionPropertyType::ptString, false), Exception);
}

}  // namespace
}  // namespace quillon::testing
