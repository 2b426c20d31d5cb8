/*
 * Expands the path and the text, encodes the text and writes it out as one whole file. Execute
 * works in a fixed order: path, folder, look for an existing file, text, encoding, write. A step
 * that fails reports an error and ends the run with false, and folders made by then stay. Nothing
 * is written to the target until both the path and the text have been expanded and encoded.
 */
#include "plugins/file/files/create_text_file_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/encodings.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "platform/atomic_file.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"
#include "plugins/file/text/text_file_bytes.h"

namespace quillon {

// The names published here are also the keys in the alias and help lists below, so a rename has to
// be made in all three places.
QUILLON_IMPLEMENT_CLASS(TKWCreateTextFileAction) {
  ActionSummary(c, "Creates a text file with the given contents and encoding. The file is written without a final "
                   "line break.");
  using T = TKWCreateTextFileAction;
  c.Property("FileContents", &T::GetFileContents, &T::SetFileContents);
  c.Property("OverwriteExisting", &T::GetOverwriteExisting, &T::SetOverwriteExisting);
  c.Property("NewFileName", &T::GetNewFileName, &T::SetNewFileName);
  c.Property("CreateDirectory", &T::GetCreateDirectory, &T::SetCreateDirectory);
  c.Property("Encoding", &T::GetEncoding, &T::SetEncoding);
  c.Property("WriteBOM", &T::GetWriteBOM, &T::SetWriteBOM);
}

std::string TKWCreateTextFileAction::GetFormattedDescription() {
  return "Create Text File [ " + ExtractFileName(newFileName_) + " ]";
}

// Looks at the name as typed, before its variables are expanded. Empty contents are accepted.
bool TKWCreateTextFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!newFileName_.empty()) return true;
  error->AddError("New File Name", "New filename has not been set", nullptr);
  return false;
}

void TKWCreateTextFileAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Create Text File]", "FileContents=File Contents", "OverwriteExisting=Overwrite Existing File",
                           "NewFileName=New Filename", "CreateDirectory=Create Directory if required"}) {
    list.Add(line);
  }
}

void TKWCreateTextFileAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"[Create Text File]", "FileContents=This text will be written to the file.  Any variables used will be expanded.",
        "OverwriteExisting=Replace the file if it already exists", "NewFileName=Path/name of the file to create",
        "CreateDirectory=Create the file's directory, and any missing parent directories, if it does not exist"}) {
    list.Add(line);
  }
}

bool TKWCreateTextFileAction::Execute() {
  std::string name;
  if (!TryExpandExpression("Text file path/name", newFileName_, name, true)) return false;
  // From here on path goes to the file system, while name keeps the expanded spelling for the
  // message about an existing file.
  const std::string path = path_text::ToSlashes(name);
  if (createDirectory_) {
    const std::string folder = ExtractFilePath(path);
    // A bare name such as "a.txt" has no folder part: error is then 0, which means success, and
    // the block is skipped.
    if (const int error = folder.empty() ? 0 : ForceFolders(Files(), folder)) {
      SendMessage(
          "Failed to create directory \"" + ShownMessage(*this, folder, newFileName_, path) + "\": " + ErrnoText(error),
          TStatusTag::Error);
      return false;
    }
  }
  TFileEntry existing;
  // Zero means an entry was found. Any error counts as no file there, which leaves a real obstacle
  // for the write to report.
  if (Files().GetEntry(path, existing) == 0) {
    if (!overwriteExisting_) {
      SendMessage("ERROR - File already exists: " + ShownPath(*this, newFileName_, name), TStatusTag::Error);
      return false;
    }
    SendMessage("Existing file found and will be overwritten", TStatusTag::Information);
  }
  std::string contents;
  // Expanded only once the question of overwriting is settled, so a refused target ends the run
  // before this work.
  if (!TryExpandExpression("File Contents", fileContents_, contents, false)) return false;
  try {
    // The whole file is encoded before anything is written, so a refused character leaves an
    // existing file as it was.
    WriteFileAtomically(path, EncodedContents(contents), 0666, TLinkAtPath::Follow);
  } catch (const std::exception& e) {
    // Reached by a failed encoding as well as by a failed write, since both throw inside the try.
    SendMessage("File creation failed: " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  return true;
}

std::string TKWCreateTextFileAction::EncodedContents(const std::string& text) const {
  const TEncoding& encoding = TEncoding::FromType(encoding_);
  std::string bytes;
  // The mark has to come before the text. In UTF-8 with WriteBOM set, "hi" becomes the five bytes
  // EF BB BF 68 69; without it, just 68 69.
  if (writeBOM_) bytes = encoding.Preamble();
  bytes += EncodeText(encoding, text);
  return bytes;
}

}  // namespace quillon
