#include "plugins/file/pages/write_to_text_file_frame.h"

#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

TWriteToTextFileFrame::TWriteToTextFileFrame() : TPageModel("Details") {
  AddControl("edtFileName");
  AddControl("btnBrowse", CaptionState("..."));
  AddControl("rbStart", CaptionState("Insert at start of file"));
  AddControl("rbEnd", CaptionState("Append to end of file"));
  AddControl("rbOverwrite", CaptionState("Overwrite File"));
  AddControl("chkCreate", CaptionState("Create file if missing"));
  AddControl("memContent");
  AddControl("chkExpandVariables", CaptionState("Expand variables in content"));
  AddControl("lblEncoding", CaptionState("Encoding :"));
  AddControl("cmbEncoding", ItemsState({"Ansi", "UTF8", "UTF16", "UTF16 Big Endian"}));
  AddControl("chkWriteBOM", CaptionState("Write byte order mark"));

  Bind({"edtFileName", "FileName", TextConverter(), {}});
  Bind({"rbStart", "WriteToPosition", RadioGroupConverter(*this, {"rbStart", "rbEnd", "rbOverwrite"}), {}});
  Bind({"chkCreate", "CreateIfNotExists", CheckedConverter(), {}});
  Bind({"memContent", "NewContent", MemoLinesConverter(), {}});
  Bind({"chkExpandVariables", "ExpandVariables", CheckedConverter(), {}});
  Bind({"cmbEncoding", "Encoding", OrdinalIndexConverter(), {}});
  Bind({"chkWriteBOM", "WriteBOM", CheckedConverter(), {}});
}

void TWriteToTextFileFrame::BrowseFile() {
  BrowseIntoEdit(ActionInterface(), Control("edtFileName"), "Select File", "Text Files (*.txt)|*.txt|All Files|*.*");
}

}  // namespace quillon
