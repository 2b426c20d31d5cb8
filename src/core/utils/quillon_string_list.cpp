#include "core/utils/quillon_string_list.h"

#include "core/base/stream.h"
#include "core/utils/string_list_helpers.h"
#include "core/utils/text_encoding.h"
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

void TQuillonStringList::LoadFromStream(TStream& stream) { Load(stream, std::nullopt); }

void TQuillonStringList::LoadFromStream(TStream& stream, TEncodingType encoding) { Load(stream, encoding); }

void TQuillonStringList::Load(TStream& stream, std::optional<TEncodingType> encoding) {
  const int64_t remaining = stream.Size() - stream.Position();
  std::string bytes(remaining > 0 ? std::size_t(remaining) : 0, '\0');
  bytes.resize(bytes.empty() ? 0 : stream.Read(bytes.data(), bytes.size()));

  std::string_view content = bytes;
  bool hasBOM = false;
  TEncodingType detected = ANSI;
  std::size_t markLength = 0;
  if (encoding) {
    const std::string_view mark = EncodingPreamble(*encoding);
    hasBOM = !mark.empty() && content.starts_with(mark);
    if (hasBOM) content.remove_prefix(mark.size());
    detected = *encoding;
  } else if (DetectByteOrderMark(content, detected, markLength)) {
    hasBOM = true;
    content.remove_prefix(markLength);
  }
  SetText(DecodeText(content, detected));
  encoding_ = detected;
  hasBOM_ = hasBOM;
}

void TQuillonStringList::SaveToFile(const std::string& fileName) {
  WriteTextFile(fileName, Text(), encoding_.value_or(UTF8), hasBOM_);
}

void TQuillonStringList::SaveToFile(const std::string& fileName, TEncodingType encoding) {
  encoding_ = encoding;
  SaveToFile(fileName);
}

TStringList TQuillonStringList::CreateSorted() { return TKWStringListHelper::CreateSorted(); }

}  // namespace quillon
