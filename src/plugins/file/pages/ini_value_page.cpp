/*
 * Gives ini pages a file, a section and a value that can be text, a flag or a number. The checked
 * radio is the single record of the current type: ValueText reads the control that belongs to it,
 * and ShowValue sets the radios, fills that control and shows it alone. SelectValueType joins the
 * two, reading under the old type, converting, and showing under the new one.
 */
#include "plugins/file/pages/ini_value_page.h"

#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/base/trim.h"
#include "core/design/ui_functions.h"

namespace quillon {

namespace {

// ShowValue compares the index in this list with the enum's number, so the order must follow
// TIniValueType.
constexpr const char* kTypeRadios[] = {"rbString", "rbBoolean", "rbInteger"};

// Just the word "true" counts, in any letter case and with blanks around it; "1" or "yes" gives
// false.
bool IsTrueText(const std::string& text) { return SameText(TrimControlAndBlanks(text), "true"); }

void ShowFlag(TControlState& check, bool value) {
  check.Checked = value;
  check.Caption = value ? "True" : "False";
}

}  // namespace

TIniValuePage::TIniValuePage() : TPageModel("Details") {
  AddControl("edtIniFile");
  AddControl("edtSection");
  AddControl("edtValueName");
  AddControl("rbString", CaptionState("String"));
  AddControl("rbBoolean", CaptionState("Boolean"));
  AddControl("rbInteger", CaptionState("Integer"));
  AddControl("edtValue");
  AddControl("chkValue", CaptionState("False"));
  AddControl("spnValue", TextState("0"));
  // The value controls get no binding here. Derived pages move the value with ShowValue and
  // ValueText, because its control depends on the type.
  Bind({"edtIniFile", "IniFile", TextConverter(), {}});
  Bind({"edtSection", "Section", TextConverter(), {}});
}

TIniValueType TIniValuePage::CheckedValueType() const {
  if (Control("rbBoolean").Checked) return vtBool;
  if (Control("rbInteger").Checked) return vtInteger;
  // String is also the answer while no radio is checked.
  return vtString;
}

void TIniValuePage::ShowValue(TIniValueType type, const std::string& text) {
  for (int i = 0; i < 3; ++i) Control(kTypeRadios[i]).Checked = i == int(type);
  switch (type) {
    case vtString:
      Control("edtValue").Text = text;
      break;
    case vtBool:
      ShowFlag(Control("chkValue"), IsTrueText(text));
      break;
    case vtInteger:
      Control("spnValue").Text = text;
      break;
  }
  // Must follow the radio loop, since visibility is worked out from the checked radio. The hidden
  // controls keep their earlier contents.
  ShowTypeControl();
}

std::string TIniValuePage::ValueText() const {
  switch (CheckedValueType()) {
    case vtBool:
      return Control("chkValue").Checked ? "True" : "False";
    case vtInteger:
      return Control("spnValue").Text;
    case vtString:
      break;
  }
  return Control("edtValue").Text;
}

void TIniValuePage::SelectValueType(TIniValueType type) {
  // The old type comes from the radios, so they must still show it at this point. If the new type
  // is already checked, the method returns and nothing is carried over.
  const TIniValueType from = CheckedValueType();
  if (from == type) return;
  const std::string text = ValueText();
  std::string carried = text;
  // Text that is no number becomes 0: "12" stays "12", "abc" turns into "0".
  if (from == vtString && type == vtInteger) carried = IntToStr(StrToIntDef(text, 0));
  // ValueText gives "True" or "False" for a flag, which the number control can't use, so the flag
  // is turned into a digit.
  if (from == vtBool && type == vtInteger) carried = Control("chkValue").Checked ? "1" : "0";
  // Only numbers above zero count as true: 5 gives "true", while 0 and -3 give "false". Pairs not
  // listed here pass the text on unchanged, and ShowValue interprets it for a flag.
  if (from == vtInteger && type == vtBool) carried = StrToIntDef(text, 0) > 0 ? "true" : "false";
  ShowValue(type, carried);
  UpdateActions();
}

void TIniValuePage::ShowTypeControl() {
  const TIniValueType type = CheckedValueType();
  Control("edtValue").Visible = type == vtString;
  Control("chkValue").Visible = type == vtBool;
  Control("spnValue").Visible = type == vtInteger;
}

void TIniValuePage::BrowseIniFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtIniFile").Text, 0, 0, 0, "*.ini",
                                        "Select Ini File", "Configuration Files(*.ini)|*.ini|All Files|*.*", chosen)) {
    Control("edtIniFile").Text = chosen;
  }
}

}  // namespace quillon
