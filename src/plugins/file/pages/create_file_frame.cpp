/*
 * Edits the location, encoding and contents of a text file through bindings alone. The contents
 * need a converter of their own, because the memo holds a list of lines while the property holds
 * one string. The browse method replaces the file name only when the dialog reports a choice.
 */
#include "plugins/file/pages/create_file_frame.h"

#include <string>

#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

namespace {

// The memo shows one line per line of the text; its lines are joined with LF, the break the
// file will hold.
TPageConverter MemoLinesConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            TStringList lines;
            lines.SetText(property.GetStr(action));
            // Lines of a previously loaded action would otherwise stay ahead of the new ones.
            control.Items.clear();
            for (int i = 0; i < lines.Count(); ++i) control.Items.push_back(lines[i]);
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            std::string text;
            // The break goes before each line but the first: the items "a", "" and "b" give
            // "a\n\nb". Nothing follows the last line, and an empty memo gives an empty string.
            for (std::size_t i = 0; i < control.Items.size(); ++i) text += (i ? "\n" : "") + control.Items[i];
            property.SetStr(action, text);
          }};
}

}  // namespace

TCreateFileFrame::TCreateFileFrame() : TPageModel("Create Text File") {
  AddControl("lblFileName", CaptionState("New file location"));
  AddControl("edtFileName");
  AddControl("chkOverwrite", CaptionState("Overwrite existing file"));
  AddControl("chkCreateDirectory", CaptionState("Create directory if required"));
  // The list is bound by ordinal, so the order of the names is the stored value, from 0 for Ansi
  // to 3 for UTF16 Big Endian; a new encoding has to keep these positions.
  TControlState encoding = ItemsState({"Ansi", "UTF8", "UTF16", "UTF16 Big Endian"});
  encoding.Caption = "Encoding :";
  AddControl("cmbEncoding", encoding);
  AddControl("chkWriteBOM", CaptionState("Write byte order mark"));
  AddControl("memContents", CaptionState("File contents"));

  Bind({"edtFileName", "NewFileName", TextConverter(), {}});
  Bind({"chkOverwrite", "OverwriteExisting", CheckedConverter(), {}});
  Bind({"chkCreateDirectory", "CreateDirectory", CheckedConverter(), {}});
  Bind({"cmbEncoding", "Encoding", OrdinalIndexConverter(), {}});
  Bind({"chkWriteBOM", "WriteBOM", CheckedConverter(), {}});
  Bind({"memContents", "FileContents", MemoLinesConverter(), {}});
}

void TCreateFileFrame::BrowseFile() {
  std::string chosen;
  if (BrowseForSaveFile(Action(), Control("edtFileName").Text,
                        {"", "Text Files (*.txt)|*.txt|All Files|*.*", "*.txt"}, chosen)) {
    Control("edtFileName").Text = chosen;
  }
}

}  // namespace quillon
