#include "libs/yaml/input_reader.h"

#include "core/base/exception.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/stream_input_reader.h"
#include "libs/yaml/utf8.h"

namespace quillon::yaml {

TInputReader::TInputReader(TLineRule rule, bool nestedSaveIsError, bool movesPastEnd)
    : anyBreak_(rule == TLineRule::AnyBreak), nestedSaveIsError_(nestedSaveIsError), movesPastEnd_(movesPastEnd) {}

void TInputReader::Start() {
  if (buffer_.empty() && !Ensure(0)) {
    if (hasFailure_) throw EYAMLParseException(failureMessage_, 1, 1);
    atEnd_ = true;
    position_ = line_ = column_ = -1;
    return;
  }
  index_ = 0;
  atEnd_ = false;
  position_ = line_ = column_ = 1;
  previous_ = '\0';
}

void TInputReader::SetFailure(std::string message) {
  hasFailure_ = true;
  failureMessage_ = std::move(message);
}

void TInputReader::DiscardConsumed(std::size_t keepAtLeast) {
  std::size_t drop = index_;
  if (hasSaved_ && saved_.Index < drop) drop = saved_.Index;
  if (drop <= keepAtLeast) return;
  buffer_.erase(0, drop);
  index_ -= drop;
  if (hasSaved_) saved_.Index -= drop;
}

bool TInputReader::Ensure(std::size_t ahead) {
  while (buffer_.size() <= index_ + ahead) {
    if (hasFailure_ || !Fill()) return false;
  }
  return true;
}

void TInputReader::AdvanceAtWindowEnd() {
  const char prev = buffer_[index_];
  if (Ensure(1)) {
    ++index_;
    Track(prev, buffer_[index_]);
    previous_ = prev;
    return;
  }
  if (hasFailure_) {
    // The next character is not valid text: report it where it stands.
    Track(prev, '\0');
    throw EYAMLParseException(failureMessage_, line_, column_);
  }
  atEnd_ = true;
  if (movesPastEnd_) {
    Track(prev, '\0');
    ++index_;
  }
}

char TInputReader::Skip(int count) {
  if (count < 0) throw EArgumentException("Input reader cannot read backwards");
  char last = '\0';
  for (int i = 0; i < count; ++i) {
    last = Read();
    if (last == '\0' && atEnd_) break;
  }
  return last;
}

void TInputReader::SavePosition() {
  if (hasSaved_ && nestedSaveIsError_) throw EYAMLException("Nested save detected - not supported");
  saved_ = TState{index_, position_, line_, column_, previous_, atEnd_};
  hasSaved_ = true;
}

void TInputReader::RestorePosition() {
  if (!hasSaved_) throw EYAMLException("No saved position");
  index_ = saved_.Index;
  position_ = saved_.Position;
  line_ = saved_.Line;
  column_ = saved_.Column;
  previous_ = saved_.Previous;
  atEnd_ = saved_.AtEnd;
  hasSaved_ = false;
}

void TInputReader::ClearSavedPosition() { hasSaved_ = false; }

TStringInputReader::TStringInputReader(std::string text)
    : TInputReader(TLineRule::LineFeedOnly, /*nestedSaveIsError=*/false, /*movesPastEnd=*/true) {
  if (std::string_view(text).starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  const TDecodeResult check = CheckUtf8(text, true);
  if (check.Invalid) {
    text.resize(check.Consumed);
    SetFailure("Invalid UTF-8 byte sequence");
  }
  buffer_ = std::move(text);
  Start();
}

std::shared_ptr<TInputReader> TInputReaderFactory::CreateFromString(std::string text) {
  return std::make_shared<TStringInputReader>(std::move(text));
}

std::shared_ptr<TInputReader> TInputReaderFactory::CreateFromStream(std::istream& stream) {
  return std::make_shared<TStreamInputReader>(&stream);
}

std::shared_ptr<TInputReader> TInputReaderFactory::CreateFromFile(const std::string& fileName) {
  return std::make_shared<TFileInputReader>(fileName);
}

}  // namespace quillon::yaml
