#include "plugins/file/text/write_to_text_file_action.h"

#include <filesystem>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/encodings.h"
#include "plugins/file/text/text_file_append.h"
#include "plugins/file/text/text_file_bytes.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWWriteToTextFileAction) {
  ActionSummary(c, "Adds text to a text file, at its end or its start, or replaces its contents.");
  using A = TKWWriteToTextFileAction;
  c.Property("FileName", &A::fileName_);
  c.Property("NewContent", &A::newContent_);
  c.Property("CreateIfNotExists", &A::createIfNotExists_).Default(false);
  c.Property("WriteToPosition", &A::writeToPosition_).Default(toEnd);
  c.Property("Unicode", &A::GetUnicode, &A::SetUnicode).Stored(false);
  c.Property("IgnoreNoContent", &A::ignoreNoContent_).Default(true);
  c.Property("ExpandVariables", &A::expandVariables_).Default(true);
  c.Property("Encoding", &A::encoding_).Default(ANSI);
  c.Property("WriteBOM", &A::writeBOM_).Default(true);
}

std::string TKWWriteToTextFileAction::GetFormattedDescription() {
  return InternalGetActionName() + " [" + fileName_ + "]";
}

bool TKWWriteToTextFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!fileName_.empty()) return true;
  if (error) error->AddError("File Name", "New filename has not been set", nullptr);
  return false;
}

void TKWWriteToTextFileAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("Unicode");
}

void TKWWriteToTextFileAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("FileName=The text file to write to");
  list.Add("NewContent=This text will be written to the file.  Any variables used will be expanded.");
  list.Add("CreateIfNotExists=Create the file when it does not exist");
  list.Add("WriteToPosition=Specify either Start or End to write the new content to");
}

void TKWWriteToTextFileAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[Write to Text File]");
  list.Add("NewContent=New content");
  list.Add("CreateIfNotExists=Create file missing");
  list.Add("FileName=Filename");
  list.Add("WriteToPosition=Write Position");
}

const TEncoding& TKWWriteToTextFileAction::ChosenEncoding() const { return TEncoding::FromType(encoding_); }

bool TKWWriteToTextFileAction::Execute() {
  std::string file;
  if (!TryExpandExpression("File location", fileName_, file, true)) return false;
  std::string content = newContent_;
  if (expandVariables_ && !TryExpandExpression("Content", newContent_, content, false)) return false;
  if (content.empty()) {
    SendMessage("Nothing to write", ignoreNoContent_ ? TStatusTag::Warning : TStatusTag::Error);
    return ignoreNoContent_;
  }
  try {
    std::string position;
    std::error_code ignored;
    if (std::filesystem::exists(file, ignored)) {
      switch (writeToPosition_) {
        case toEnd:
          Append(file, content);
          position = "end";
          break;
        case toOverwrite:
          Create(file, content);
          position = "beginning";
          break;
        case toStart:
          Prepend(file, content);
          position = "beginning";
          break;
      }
    } else if (!createIfNotExists_) {
      SendMessage("ERROR - File doesn't exist: " + ShownPath(*this, fileName_, file), TStatusTag::Error);
      return false;
    } else {
      SendMessage("New file will be created because it currently does not exist", TStatusTag::Information);
      Create(file, content);
    }
    SendMessage("Written new content to " + position + " of text file " + ShownPath(*this, fileName_, file),
                TStatusTag::Success);
    return true;
  } catch (const Exception& e) {
    SendMessage("Error writing to text file:", TStatusTag::Error);
    SendMessage(e.Message(), TStatusTag::Error);
    return false;
  }
}

void TKWWriteToTextFileAction::Create(const std::string& file, const std::string& content) const {
  RewriteTextFile(file, content, ChosenEncoding(), writeBOM_);
}

void TKWWriteToTextFileAction::Append(const std::string& file, const std::string& content) const {
  AppendToTextFile(file, content, ChosenEncoding());
}

void TKWWriteToTextFileAction::Prepend(const std::string& file, const std::string& content) const {
  std::string old;
  try {
    old = ReadFileBytes(file);
  } catch (const Exception& e) {
    throw EStreamError("Could not open target file for writing : " + e.Message());
  }
  if (old.empty()) {
    RewriteTextFile(file, content, ChosenEncoding(), true);
    return;
  }
  // The old bytes follow the new text as they are: they are in the encoding just found.
  std::size_t markLength = 0;
  const TEncoding& encoding = DetectFileEncoding(old, markLength);
  std::string bytes = old.substr(0, markLength);
  if (old.size() == markLength) {
    bytes += EncodeText(encoding, content);
  } else {
    bytes += EncodeText(encoding, content + "\n");
    bytes.append(old, markLength);
  }
  RewriteFile(file, bytes);
}

}  // namespace quillon
