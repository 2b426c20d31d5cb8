/*
 * Turns default lines into check boxes, lays the stored changes over them and afterwards works out
 * which boxes differ from their defaults. Items and default lines are matched by position, so
 * chkList has to keep the order of defaults_. The loops also stop at the shorter of the two.
 */
#include "forms/dialogs/check_list_dialog.h"

#include "core/base/convert.h"

namespace quillon {
namespace {

// The part after the first "=" of a line; the whole line without one.
std::string AfterEquals(const std::string& line) {
  const std::size_t at = line.find('=');
  return at == std::string::npos ? line : line.substr(at + 1);
}

std::string NameOf(const std::string& line) { return line.substr(0, line.find('=')); }

}  // namespace

TKWCheckListDialog::TKWCheckListDialog(const std::string& caption, int helpContext, const TStringList& defaults,
                                       const TStringList& changes)
    : TDialogModel("TKWCheckListDialog", caption) {
  defaults_.Assign(defaults);
  SetHelpContext(helpContext);
  LoadStrings(defaults_);
  ApplyChanged(changes);
}

void TKWCheckListDialog::LoadStrings(const TStringList& defaults) {
  chkList.clear();
  for (int i = 0; i < defaults.Count(); ++i) {
    // For "wrap=Word wrap|1" the value is "Word wrap|1": the last two characters give the state
    // and the rest, "Word wrap", is the caption. A value shorter than two characters gives an
    // empty caption and an unchecked box.
    const std::string value = AfterEquals(defaults[i]);
    const std::size_t cut = value.size() >= 2 ? value.size() - 2 : 0;
    chkList.push_back({value.substr(0, cut), value.substr(cut) == "|1"});
  }
}

void TKWCheckListDialog::ApplyChanged(const TStringList& changes) {
  for (int i = 0; i < changes.Count(); ++i) {
    const std::string name = changes.Names(i);
    if (name.empty()) continue;
    const int index = defaults_.IndexOfName(name);
    // Names the defaults don't know are skipped, as are those whose position has no item.
    if (index < 0 || index >= int(chkList.size())) continue;
    bool value = false;
    TCheckListItem& item = chkList[std::size_t(index)];
    item.Checked = TryStrToBool(changes.ValueFromIndex(i), value) ? value : !item.Checked;
  }
}

// Shares result_ with GetList, so a call to either overwrites the list the other returned earlier.
const TStringList& TKWCheckListDialog::GetChanged() {
  result_.Clear();
  for (int i = 0; i < defaults_.Count() && i < int(chkList.size()); ++i) {
    const std::string& line = defaults_[i];
    // The default is read from the line's last character. With "wrap=Word wrap|1" now unchecked,
    // the line added is "wrap=0"; if still checked, nothing is added.
    const bool byDefault = !line.empty() && line.back() == '1';
    const bool now = chkList[std::size_t(i)].Checked;
    if (now != byDefault) result_.Add(NameOf(line) + (now ? "=1" : "=0"));
  }
  return result_;
}

const TStringList& TKWCheckListDialog::GetList() {
  result_.Clear();
  for (int i = 0; i < defaults_.Count() && i < int(chkList.size()); ++i) {
    const TCheckListItem& item = chkList[std::size_t(i)];
    result_.Add(NameOf(defaults_[i]) + "=" + item.Text + (item.Checked ? "|1" : "|0"));
  }
  return result_;
}

bool DisplayCheckListForm(const std::string& caption, int helpContext, const TStringList& defaults,
                          TStringList& changes) {
  // The dialog works on its own items, so changes is written only after the user confirms.
  TKWCheckListDialog dialog(caption, helpContext, defaults, changes);
  if (!ShowModal(dialog)) return false;
  changes.Assign(dialog.GetChanged());
  return true;
}

}  // namespace quillon
