/*
 * Lists the machine's recorders as burner strings and lets one be given an alias. The list is
 * built once, in the constructor, and the other methods work on it by index. A caller editing an
 * alias calls SelectBurner() first, then shows the dialog and takes ChosenBurner().
 */
#include "plugins/cdburner/pages/define_alias_form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/base/trim.h"
#include "plugins/cdburner/disc/disc_master.h"

namespace quillon {

TDefineAliasForm::TDefineAliasForm() {
  try {
    const std::unique_ptr<IDiscMaster> master = CreateDiscMaster();
    for (int i = 0; i < master->Count(); ++i) {
      const std::unique_ptr<IDiscRecorder> recorder = master->CreateRecorder();
      recorder->InitializeDiscRecorder(master->Item(i));
      const std::vector<std::string> paths = recorder->VolumePathNames();
      // A recorder is named by its first address only: that is the one the actions compare.
      Burners.Items.push_back((paths.empty() ? std::string() : paths.front()) + " " +
                              TrimControlAndBlanks(recorder->ProductId()));
    }
  } catch (const std::exception& e) {
    // The failure becomes text, so the dialog can still be made; recorders listed before it stay
    // in the list.
    ListError = std::string("Error getting drive list : ") + e.what() + "\r\nCheck that IMAPI2 is installed!";
  }
}

void TDefineAliasForm::SelectBurner(const std::string& burner) {
  const auto it = std::find(Burners.Items.begin(), Burners.Items.end(), burner);
  Burners.ItemIndex = it == Burners.Items.end() ? -1 : int(it - Burners.Items.begin());
}

std::string TDefineAliasForm::ChosenBurner() const {
  if (Burners.ItemIndex < 0 || Burners.ItemIndex >= int(Burners.Items.size())) return {};
  return Burners.Items[std::size_t(Burners.ItemIndex)];
}

bool TDefineAliasForm::CanClose(std::string& refusal) const {
  if (Burners.Items.empty()) {
    refusal = "No CD Burners were found on this computer.";
  } else if (Alias.Text.empty()) {
    // The first failing check sets the message. Brackets are refused because the options page
    // splits its lines at the first one.
    refusal = "Please define an alias for the selected drive.";
  } else if (Alias.Text.find_first_of("[]") != std::string::npos) {
    refusal = "Please don't use the characters [ or ]";
  } else {
    refusal.clear();
    return true;
  }
  return false;
}

}  // namespace quillon
