#include "core/utils/quillon_string_list.h"

#include "core/base/stream.h"
#include "core/utils/encodings.h"
#include "core/utils/string_list_helpers.h"
#include "core/utils/text_file_writer.h"

namespace quillon {

std::string TQuillonStringList::Text() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += LineBreak();
    text += Strings(i);
  }
  return text;
}

void TQuillonStringList::SetText(std::string_view text) {
  Clear();
  const std::string& lineBreak = LineBreak();
  if (text.empty()) return;
  if (lineBreak != "\r\n" && lineBreak != "\n") {
    if (lineBreak.empty()) {
      Add(std::string(text));
      return;
    }
    std::size_t start = 0;
    for (std::size_t at = text.find(lineBreak); at != std::string_view::npos; at = text.find(lineBreak, start)) {
      Add(std::string(text.substr(start, at - start)));
      start = at + lineBreak.size();
    }
    Add(std::string(text.substr(start)));
    return;
  }
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\r' && text[i] != '\n') {
      ++i;
      continue;
    }
    Add(std::string(text.substr(start, i - start)));
    i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    start = i;
  }
  if (start < text.size()) {
    Add(std::string(text.substr(start)));
    return;
  }
  // The text ends with a line break: it stays in the text form when it is CR LF, a lone CR or
  // the list's own line break. A lone LF in a CR LF list is dropped.
  const bool endsWithLoneLf = text.back() == '\n' && !text.ends_with("\r\n");
  if (!endsWithLoneLf || lineBreak == "\n") Add(std::string());
}

void TQuillonStringList::LoadFromStream(TStream& stream, const TEncoding* encoding) {
  const int64_t remaining = stream.Size() - stream.Position();
  std::string bytes(remaining > 0 ? std::size_t(remaining) : 0, '\0');
  bytes.resize(bytes.empty() ? 0 : stream.Read(bytes.data(), bytes.size()));

  std::string_view content = bytes;
  std::size_t markLength = 0;
  if (encoding != nullptr) {
    if (!encoding->Preamble().empty() && content.starts_with(encoding->Preamble())) {
      markLength = encoding->Preamble().size();
    }
  } else {
    encoding = TEncoding::DetectPreamble(content, markLength);
    if (encoding == nullptr) encoding = &TEncoding::Ansi();
  }
  content.remove_prefix(markLength);
  SetText(encoding->Decode(content));
  encoding_ = encoding;
  hasBOM_ = markLength > 0;
}

void TQuillonStringList::SaveToFile(const std::string& fileName) {
  WriteTextFile(fileName, Text(), encoding_ ? *encoding_ : TEncoding::Utf8(), hasBOM_);
}

void TQuillonStringList::SaveToFile(const std::string& fileName, const TEncoding& encoding) {
  encoding_ = &encoding;
  SaveToFile(fileName);
}

TStringList TQuillonStringList::CreateSorted() { return TKWStringListHelper::CreateSorted(); }

}  // namespace quillon
