/*
 * Edits the burner options through a text list in which one line carries both an alias and its
 * burner string. Reading joins the two parallel option lists into lines, and writing splits the
 * lines into two lists again, so AliasLine() and SplitAliasLine() must stay inverse to each other.
 * Adding, editing and deleting touch the lines alone; the options change in WriteOptions(). The
 * selected index decides which buttons are enabled.
 */
#include "plugins/cdburner/pages/cd_options_frame.h"

#include <algorithm>
#include <charconv>

#include "core/base/string_list.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/pages/define_alias_form.h"

namespace quillon {

namespace {

constexpr int kMinImageSize = 1;
constexpr int kMaxImageSize = 10000;

}  // namespace

TCDOptionsFrame::TCDOptionsFrame() {
  CaptureAllDebugMsgs.Caption = "Capture all debug messages";
  DefaultMaxImageSize.Caption = "Default Maximum Image Size";
  AddButton.Caption = "Add CD Burner alias";
  EditButton.Caption = "Edit Selected Alias";
  DeleteButton.Caption = "Delete Alias";
  UpdateActions();
}

std::string TCDOptionsFrame::AliasLine(const std::string& alias, const std::string& burner) {
  return alias + " [" + burner + "]";
}

// The first bracket is the divider, which works because the alias dialog refuses brackets in an
// alias, while the burner string may hold some. "Main [D: DVDRW]" gives "Main" and "D: DVDRW": the
// blank before the bracket and the final character are dropped. A line without a bracket is all
// alias.
void TCDOptionsFrame::SplitAliasLine(const std::string& line, std::string& alias, std::string& burner) {
  const std::size_t bracket = line.find('[');
  if (bracket == std::string::npos) {
    alias = line;
    burner.clear();
    return;
  }
  alias = line.substr(0, bracket > 0 && line[bracket - 1] == ' ' ? bracket - 1 : bracket);
  burner = line.substr(bracket + 1);
  if (!burner.empty()) burner.pop_back();
}

void TCDOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  auto* options = dynamic_cast<IKWCDOptions*>(&option);
  if (!options) return;
  Aliases.Items.clear();
  const TStringList& aliases = options->GetBurnerAliases();
  const TStringList& burners = options->GetBurnerList();
  // Aliases and burners pair up by index; entries beyond the shorter list are not shown.
  for (int i = 0; i < aliases.Count() && i < burners.Count(); ++i) Aliases.Items.push_back(AliasLine(aliases[i], burners[i]));
  Aliases.ItemIndex = -1;
  CaptureAllDebugMsgs.Checked = options->GetCaptureAllDebugMsgs();
  DefaultMaxImageSize.Text = std::to_string(options->GetDefaultMaxImageSize());
  UpdateActions();
}

void TCDOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  auto* options = dynamic_cast<IKWCDOptions*>(&option);
  if (!options) return;
  TStringList aliases;
  TStringList burners;
  for (const std::string& line : Aliases.Items) {
    std::string alias;
    std::string burner;
    SplitAliasLine(line, alias, burner);
    aliases.Add(alias);
    burners.Add(burner);
  }
  options->SetCaptureAllDebugMsgs(CaptureAllDebugMsgs.Checked);
  options->SetBurnerAliases(aliases);
  options->SetBurnerList(burners);
  // The spin edit keeps its value inside its range.
  int size = options->GetDefaultMaxImageSize();
  const std::string& text = DefaultMaxImageSize.Text;
  std::from_chars(text.data(), text.data() + text.size(), size);
  options->SetDefaultMaxImageSize(std::clamp(size, kMinImageSize, kMaxImageSize));
}

void TCDOptionsFrame::AddAlias() {
  TDefineAliasForm dialog;
  if (!ShowAliasDialog || !ShowAliasDialog(dialog)) return;
  Aliases.Items.push_back(AliasLine(dialog.Alias.Text, dialog.ChosenBurner()));
  UpdateActions();
}

void TCDOptionsFrame::EditSelectedAlias() {
  const int index = Aliases.ItemIndex;
  if (index < 0 || index >= int(Aliases.Items.size())) return;
  TDefineAliasForm dialog;
  std::string alias;
  std::string burner;
  SplitAliasLine(Aliases.Items[std::size_t(index)], alias, burner);
  // Preselects the line's burner, so confirming without a new choice keeps it when the machine
  // still lists it.
  dialog.SelectBurner(burner);
  dialog.Alias.Text = alias;
  if (!ShowAliasDialog || !ShowAliasDialog(dialog)) return;
  Aliases.Items[std::size_t(index)] = AliasLine(dialog.Alias.Text, dialog.ChosenBurner());
}

void TCDOptionsFrame::DeleteAlias() {
  const int index = Aliases.ItemIndex;
  if (index < 0 || index >= int(Aliases.Items.size())) return;
  Aliases.Items.erase(Aliases.Items.begin() + index);
  // After the erase the old index would point at the following line, so the selection is cleared
  // and UpdateActions() disables both buttons.
  Aliases.ItemIndex = -1;
  UpdateActions();
}

void TCDOptionsFrame::UpdateActions() {
  const bool selected = Aliases.ItemIndex >= 0 && Aliases.ItemIndex < int(Aliases.Items.size());
  EditButton.Enabled = selected;
  DeleteButton.Enabled = selected;
}

}  // namespace quillon
