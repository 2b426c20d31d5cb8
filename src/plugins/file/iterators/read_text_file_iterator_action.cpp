/*
 * Loads a whole text file into lines_ before the loop and hands out one line per pass.
 * BeforeFirstIteration expands the name, checks that it leads to a regular file, reads and splits
 * it and sets the iteration count. A failed check sends an error message and returns false, while
 * a failure during reading throws.
 */
#include "plugins/file/iterators/read_text_file_iterator_action.h"

#include <cerrno>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/utils/file_reader.h"
#include "core/utils/path_text.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/text/text_lines.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TReadTextFileIterator) {
  ActionSummary(c, "Runs its children once for each line of a text file, with the line in a variable.");
  using T = TReadTextFileIterator;
  // Reads and writes the base's loop variable under a second name, which is hidden and not stored.
  c.Property("VariableName", &T::GetVariableName, &T::SetVariableName).Stored(false).TypeName("TVariableName");
  c.Property("TextFileName", &T::GetTextFileName, &T::SetTextFileName);
  c.Property("LineCount", &T::GetLineCount);
  c.Property("LineIndex", &T::GetLineIndex);
  c.Method("Reset", &T::Reset);
}

bool TReadTextFileIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = TKWBaseIterator::Validate(error);
  if (textFileName_.empty()) {
    error->AddError("Filename", "A filename has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TReadTextFileIterator::GetHiddenProperties(TStringList& list) {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("LineIndex");
  list.Add("LineCount");
  list.Add("VariableName");
}

TVariant TReadTextFileIterator::GetCurrentValue() {
  // Pass 1 reads lines_[0]; outside the list the value is an empty string.
  const int32_t index = GetCurrentIteration() - 1;
  if (index < 0 || index >= GetLineCount()) return TVariant(std::string());
  return TVariant(lines_[std::size_t(index)]);
}

bool TReadTextFileIterator::BeforeFirstIteration() {
  SendMessage("Reading file...", TStatusTag::Information);
  // Cleared before the first way out, so a failed start leaves no lines of an earlier run.
  lines_.clear();
  std::string fileName;
  if (!TryExpandExpression("Filename", textFileName_, fileName, true)) return false;
  const std::string path = path_text::ToSlashes(fileName);
  TFileEntry entry;
  int error = Files().GetEntry(path, entry);
  // Gives a folder the system's own error text. Other kinds that aren't files have no error number
  // and get the fixed wording below.
  if (error == 0 && entry.Kind == TEntryKind::Directory) error = EISDIR;
  if (error != 0 || entry.Kind != TEntryKind::File) {
    std::string reason = error != 0 ? ErrnoText(error) : std::string("Not a regular file");
    SendMessage("File doesn't exist: " + ShownPath(*this, textFileName_, fileName) + ": " + reason, TStatusTag::Error);
    return false;
  }
  try {
    const std::string text = TFileReader::LoadFromFile(path);
    // The lines are views into text, so they must be copied into lines_ while it still exists.
    const std::vector<std::string_view> lines = SplitTextLines(text);
    lines_.assign(lines.begin(), lines.end());
  } catch (const std::exception& e) {
    throw EIteratorException("Error while reading file : " + ExceptionMessage(e));
  }
  SendMessage("File contains " + std::to_string(lines_.size()) + " lines", TStatusTag::Information);
  // Set only after reading, because the count is the size of lines_.
  SetIterationCount(GetLineCount());
  return true;
}

}  // namespace quillon
