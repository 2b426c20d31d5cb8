/*
 * Shared helpers for the package's pages: they list an action's variables, run a save dialog and
 * supply two converters between properties and controls. A converter is a pair of functions, the
 * first filling controls from the action and the second storing them back. The helpers that use
 * variables ask the action for IStringExpand and have a fallback when it lacks it.
 */
#include "plugins/file/pages/page_choices.h"

#include <memory>

#include "core/actions/action_interfaces.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"
#include "core/options/option_string_expand.h"
#include "core/types/variable_types.h"
#include "forms/pages/page_model.h"

namespace quillon {

std::vector<std::string> ActionVariableNames(IKWAction& action) {
  std::vector<std::string> names;
  auto* expander = dynamic_cast<IStringExpand*>(&action);
  // An action without IStringExpand gives an empty list, not an error.
  if (!expander) return names;
  TStringList list;
  expander->GetVariablesList(list, true, TVariableScopes{}, false, TVariableTypes{});
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

bool BrowseForSaveFile(IKWAction* action, const std::string& current, const TSaveDialog& dialog, std::string& chosen) {
  auto* expander = dynamic_cast<IStringExpand*>(action);
  // Expansion serves only to find where the dialog opens. A null action also ends up without an
  // expander, since dynamic_cast of null gives null, and the text is then used as it stands.
  const TFileDialogStart start = FileDialogStart(expander ? expander->ExpandString(current, false) : current);
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.FileName = start.FileName;
  request.InitialDir = start.Folder;
  request.Filter = dialog.Filter;
  request.Title = dialog.Title;
  request.DefaultExt = dialog.DefaultExt;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  // The caller's string is written only past this test, so a false result leaves it unchanged.
  if (!answer.Confirmed || answer.Files.empty()) return false;
  chosen = CompleteChosenFileName(answer.Files.front(), dialog.Filter, answer.FilterIndex);
  return true;
}

// Both functions hold the page by reference, so the page must outlive the converter. With three
// buttons, ordinal 1 checks the second and unchecks the others; ordinal 5 matches no button and
// unchecks all three.
TPageConverter RadioButtonsConverter(TPageModel& page, std::vector<std::string> buttons) {
  return {[&page, buttons](const TObject& action, const TPropertyInfo& property, TControlState&) {
            const auto chosen = std::size_t(property.GetOrd(action));
            for (std::size_t i = 0; i < buttons.size(); ++i) page.Control(buttons[i]).Checked = i == chosen;
          },
          [&page, buttons](TObject& action, const TPropertyInfo& property, const TControlState&) {
            int64_t chosen = 0;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
              // The loop does not stop at a match, so if several buttons are checked the last one
              // counts.
              if (page.Control(buttons[i]).Checked) chosen = int64_t(i);
            }
            property.SetOrd(action, chosen);
          }};
}

TPageConverter MemoConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Items.clear();
            // The cast only satisfies GetStrings, which is handed a mutable object; the lines are
            // read and not changed. A property without a list leaves the memo empty.
            if (TStringList* lines = property.GetStrings(const_cast<TObject&>(action))) {
              for (int i = 0; i < lines->Count(); ++i) control.Items.push_back((*lines)[i]);
            }
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            TStringList* lines = property.GetStrings(action);
            if (!lines) return;
            // The action's own list is refilled in place, so the property keeps the same list
            // object.
            lines->Clear();
            for (const std::string& line : control.Items) lines->Add(line);
          }};
}

}  // namespace quillon
