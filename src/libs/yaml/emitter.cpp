/*
 * Turns a YAML value or document into text by walking the node tree. The public write methods
 * check alias expansion, install an output writer and start the walk; WriteValue then sends each
 * collection to its own method, which comes back to WriteValue for nested ones. Output is built
 * one line at a time in line_ and leaves through EmitLine. The options decide between block style,
 * flow style on a single line, and block scalars for text with several lines. As line_, the
 * indentation, the depth and the writer are shared by the methods, one object can run only one
 * write at a time.
 */
#include "libs/yaml/emitter.h"

#include <algorithm>
#include <sstream>

#include "core/base/exception.h"
#include "libs/yaml/char_utils.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/expansion_budget.h"
#include "libs/yaml/node_access.h"
#include "libs/yaml/output_writer.h"
#include "libs/yaml/scalar_text.h"
#include "libs/yaml/tag_info.h"
#include "platform/atomic_file.h"

namespace quillon::yaml {

namespace {

bool IsCollection(TYAMLValueType type) {
  return type == TYAMLValueType::vtSequence || type == TYAMLValueType::vtMapping || type == TYAMLValueType::vtSet;
}

bool IsSimple(TYAMLValueType type) {
  return type == TYAMLValueType::vtNull || type == TYAMLValueType::vtBoolean || type == TYAMLValueType::vtInteger ||
         type == TYAMLValueType::vtFloat || type == TYAMLValueType::vtString;
}

// Whether the text, written line by line as a block scalar, reads back unchanged. The
// reader joins block lines with CR LF, so only texts broken by CR LF qualify; the chomping
// indicator must give back the final line breaks, the first line must fix the indentation,
// and folding must find nothing to fold.
bool BlockReadsBack(std::string_view text, TYAMLBlockScalarStyle style, TYAMLBlockChompingIndicator chomping) {
  if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n')
    return false;
  std::size_t trailing = 0;
  std::string_view body = text;
  // Counts the final line breaks apart from the text: a CR LF b CR LF leaves a CR LF b with
  // trailing 1, which suits clip and keep but not strip, as strip would drop that break on
  // reading.
  while (body.ends_with("\r\n")) {
    body.remove_suffix(2);
    ++trailing;
  }
  switch (chomping) {
    case TYAMLBlockChompingIndicator::bciStrip:
      if (trailing != 0) return false;
      break;
    case TYAMLBlockChompingIndicator::bciClip:
      if (trailing != 1) return false;
      break;
    case TYAMLBlockChompingIndicator::bciKeep:
      if (trailing == 0) return false;
      break;
  }
  if (body.empty()) return false;
  bool lineStart = true;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c == '\r') {
      if (i + 1 >= body.size() || body[i + 1] != '\n') return false;
      // Even one inner break rules out the folded style, since the reader would turn it into a
      // blank.
      if (style == TYAMLBlockScalarStyle::bssFolded) return false;
      if (i > 0 && (body[i - 1] == ' ' || body[i - 1] == '\t')) return false;
      ++i;
      lineStart = true;
      continue;
    }
    // A lone LF would come back as CR LF, and other control characters have no place in a block
    // scalar, where nothing can be escaped.
    if (c == '\n' || (c < 32 && c != '\t') || c == 127) return false;
    if (lineStart && c == '\t') return false;
    lineStart = false;
  }
  if (body.back() == ' ' || body.back() == '\t') return false;
  // The UTF-8 forms of U+0085, U+2028, U+2029 and U+FEFF; YAML 1.1 takes the first three for line
  // breaks, which would split a line.
  return body.find("\xC2\x85") == std::string_view::npos && body.find("\xE2\x80\xA8") == std::string_view::npos &&
         body.find("\xE2\x80\xA9") == std::string_view::npos && body.find("\xEF\xBB\xBF") == std::string_view::npos;
}

// A line break inside a comment would end it and turn the rest into YAML content, so breaks become
// blanks, two for CR LF.
void AppendSingleLine(std::string_view text, std::string& out) {
  for (char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
}

}  // namespace

// Installs an output writer for one write and removes it again, also when the write fails.
class TYAMLWriterImpl::TInstall {
 public:
  TInstall(TYAMLWriterImpl& owner, TYAMLWriter& writer) : owner_(owner) {
    owner_.writer_ = &writer;
    owner_.SetLevel(0);
    owner_.depth_ = 0;
  }
  ~TInstall() {
    // The writer is a local of the calling method, so the pointer must not outlive it; EmitLine
    // throws once it is null.
    owner_.writer_ = nullptr;
    owner_.SetLevel(0);
  }

 private:
  TYAMLWriterImpl& owner_;
};

// Opens a nested scope: one more step of depth and the given number of indentation levels, both
// taken back when the scope ends, also by an exception.
class TYAMLWriterImpl::TDeeper {
 public:
  TDeeper(TYAMLWriterImpl& owner, int levels) : owner_(owner), levels_(levels) {
    if (++owner_.depth_ > kMaxNestingDepth) {
      // The destructor does not run for an object whose constructor throws, so the count is taken
      // back here.
      --owner_.depth_;
      throw EYAMLException("Maximum nesting depth exceeded");
    }
    owner_.SetLevel(owner_.indentLevel_ + levels_);
  }
  ~TDeeper() {
    --owner_.depth_;
    owner_.SetLevel(owner_.indentLevel_ - levels_);
  }

 private:
  TYAMLWriterImpl& owner_;
  int levels_;
};

// Works on its own clone of the options, which must not be null.
TYAMLWriterImpl::TYAMLWriterImpl(const std::shared_ptr<IYAMLEmitOptions>& options) : options_(options->Clone()) {
  line_.reserve(16384);
}

// Changes to the level go through here so that currentIndent_ keeps pace: level 2 with an indent
// size of 2 gives four blanks.
void TYAMLWriterImpl::SetLevel(int level) {
  indentLevel_ = level;
  currentIndent_.assign(static_cast<std::size_t>(level * options_->GetIndentSize()), ' ');
}

std::size_t TYAMLWriterImpl::ExpectedSize(const TWrittenTreeSize& size) const {
  // A node's line holds, besides its texts, a separator such as ": " or "- " and the line end.
  return size.EstimateBytes(5, static_cast<std::size_t>(std::max(0, options_->GetIndentSize())));
}

std::string TYAMLWriterImpl::WriteToString(const std::shared_ptr<IYAMLValue>& value) {
  // The check runs before any writing, and the size it returns also serves as the estimate for the
  // string writer.
  TYAMLStringWriter out(ExpectedSize(CheckAliasExpansion(value)));
  TInstall install(*this, out);
  WriteValue(value);
  return out.TakeString();
}

std::string TYAMLWriterImpl::WriteToString(const std::shared_ptr<IYAMLDocument>& document) {
  TYAMLStringWriter out(ExpectedSize(CheckAliasExpansion(document->GetRoot())));
  TInstall install(*this, out);
  WriteDocument(document);
  return out.TakeString();
}

void TYAMLWriterImpl::WriteToStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream) {
  CheckAliasExpansion(value);
  TYAMLStreamWriter out(stream, TYAMLStreamWriter::kDefaultBufferSize, options_->GetEncoding(),
                        options_->GetWriteBOM());
  {
    // The inner scope detaches the writer before Close runs. When writing throws, Close is not
    // reached.
    TInstall install(*this, out);
    WriteValue(value);
  }
  out.Close();
}

void TYAMLWriterImpl::WriteToStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream) {
  CheckAliasExpansion(document->GetRoot());
  TYAMLStreamWriter out(stream, TYAMLStreamWriter::kDefaultBufferSize, options_->GetEncoding(),
                        options_->GetWriteBOM());
  {
    TInstall install(*this, out);
    WriteDocument(document);
  }
  out.Close();
}

void TYAMLWriterImpl::WriteToFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName) {
  // The whole output is built in memory first, so an error while producing it leaves the target
  // file untouched.
  std::ostringstream bytes;
  WriteToStream(value, bytes);
  WriteFileAtomically(fileName, bytes.view());
}

void TYAMLWriterImpl::WriteToFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName) {
  std::ostringstream bytes;
  WriteToStream(document, bytes);
  WriteFileAtomically(fileName, bytes.view());
}

// line_ keeps its text after the call, so each new line must begin with an assignment and not an
// append.
void TYAMLWriterImpl::EmitLine() {
  if (!writer_) throw EAssertionFailed("Assertion failure");
  writer_->WriteLine(line_);
}

void TYAMLWriterImpl::WriteDocument(const std::shared_ptr<IYAMLDocument>& document) {
  if (options_->GetEmitYAMLDirective()) {
    line_ = "%YAML ";
    line_ += document->GetVersion()->ToString();
    EmitLine();
  }
  if (options_->GetEmitTagDirectives()) {
    const auto& directives = document->GetTagDirectives();
    // The first two entries are passed over; a list of two or fewer writes no %TAG line.
    for (std::size_t i = 2; i < directives.size(); ++i) {
      line_ = "%TAG ";
      line_ += directives[i]->ToString();
      EmitLine();
    }
  }
  // Directives must be closed off by "---", so the marker appears for them even when document
  // markers are turned off.
  if (options_->GetEmitDocumentMarkers() || options_->GetEmitTagDirectives() || options_->GetEmitYAMLDirective()) {
    line_ = "---";
    EmitLine();
  }
  WriteValue(document->GetRoot());
  if (options_->GetEmitDocumentMarkers()) {
    line_ = "...";
    EmitLine();
  }
}

void TYAMLWriterImpl::WriteValue(const TNode& node) {
  switch (node->GetValueType()) {
    case TYAMLValueType::vtSequence: WriteSequence(node); break;
    case TYAMLValueType::vtMapping: WriteMapping(node); break;
    case TYAMLValueType::vtSet: WriteSet(node); break;
    default:
      // Only a scalar passed in by one of the public write methods gets here; collections write
      // their scalar members themselves.
      line_ = currentIndent_;
      AppendScalar(node);
      AppendComment(node);
      EmitLine();
  }
}

void TYAMLWriterImpl::WriteCommentLines(const TNode& node) {
  // Nodes that are not collections are passed over; their comment goes at the end of the line
  // through AppendComment.
  auto* collection = dynamic_cast<IYAMLCollection*>(node.get());
  if (!collection || !collection->GetHasComments()) return;
  for (const std::string& comment : collection->GetComments()) {
    line_ = currentIndent_;
    line_ += "# ";
    AppendSingleLine(comment, line_);
    EmitLine();
  }
}

void TYAMLWriterImpl::WriteMapping(const TNode& node) {
  WriteCommentLines(node);
  if (node->GetCount() == 0) {
    line_ = currentIndent_;
    line_ += "{}";
    EmitLine();
    return;
  }
  if (UseFlow(node)) {
    WriteFlowLine({}, node);
    return;
  }
  const TEntriesView entries(node);
  for (const auto& [key, value] : entries) {
    const TYAMLValueType type = value->GetValueType();
    if (IsCollection(type)) {
      if (UseFlow(value)) {
        // The prefix needs its own string because WriteFlowLine overwrites line_ before it uses
        // the prefix.
        std::string prefix;
        AppendYAMLString(key, options_->GetQuoteStrings(), prefix);
        prefix += ": ";
        WriteFlowLine(prefix, value);
        continue;
      }
      line_ = currentIndent_;
      AppendKey(key);
      line_ += ':';
      if (options_->GetEmitTags() && !value->GetTag().empty()) {
        line_ += ' ';
        AppendTag(value);
      }
      EmitLine();
      TDeeper deeper(*this, 1);
      WriteValue(value);
    } else if (IsBlockScalar(value)) {
      line_ = currentIndent_;
      AppendKey(key);
      line_ += ": ";
      AppendTag(value);
      AppendBlockIndicator();
      EmitLine();
      WriteBlockLines(value->AsString(), 1);
    } else {
      line_ = currentIndent_;
      AppendKey(key);
      line_ += ": ";
      AppendTag(value);
      AppendScalar(value);
      AppendComment(value);
      EmitLine();
    }
  }
}

void TYAMLWriterImpl::WriteSequence(const TNode& node) {
  WriteCommentLines(node);
  if (node->GetCount() == 0) {
    line_ = currentIndent_;
    line_ += "[]";
    EmitLine();
    return;
  }
  if (UseFlow(node)) {
    WriteFlowLine({}, node);
    return;
  }
  const TItemsView items(node);
  for (const auto& item : items) {
    const TYAMLValueType type = item->GetValueType();
    if (type == TYAMLValueType::vtSequence || type == TYAMLValueType::vtSet) {
      line_ = currentIndent_;
      line_ += '-';
      EmitLine();
      // The member starts on the line below its dash; if it suits flow style, WriteValue still
      // picks that there.
      TDeeper deeper(*this, 1);
      WriteValue(item);
    } else if (type == TYAMLValueType::vtMapping) {
      // Counts the depth but adds no indentation, as the first key goes on the dash's own line.
      TDeeper guard(*this, 0);
      WriteMappingInSequence(item);
    } else if (IsBlockScalar(item)) {
      line_ = currentIndent_;
      line_ += "- ";
      AppendBlockIndicator();
      EmitLine();
      WriteBlockLines(item->AsString(), 1);
    } else {
      line_ = currentIndent_;
      line_ += "- ";
      AppendScalar(item);
      AppendComment(item);
      EmitLine();
    }
  }
}

// Keys stand two columns in, behind "- ", and their nested content must stand further in. With an
// indent size of 1, two levels would only reach the key column, so it takes three; with size 2,
// two levels give four columns.
int TYAMLWriterImpl::MappingInSequenceLevels() const { return options_->GetIndentSize() == 1 ? 3 : 2; }

void TYAMLWriterImpl::WriteMappingInSequence(const TNode& node) {
  if (node->GetCount() == 0) {
    line_ = currentIndent_;
    line_ += "- {}";
    EmitLine();
    return;
  }
  const TEntriesView entries(node);
  bool first = true;
  for (const auto& [key, value] : entries) {
    // Both prefixes are two wide, which lines up the later keys with the first.
    const std::string_view prefix = first ? "- " : "  ";
    first = false;
    const TYAMLValueType type = value->GetValueType();
    line_ = currentIndent_;
    line_ += prefix;
    AppendKey(key);
    // A mapping value is left to the next branch, where WriteValue may still put it in flow style
    // on its own line.
    if ((type == TYAMLValueType::vtSequence || type == TYAMLValueType::vtSet) && UseFlow(value)) {
      line_ += ": ";
      AppendFlowText(value, 0);
      AppendComment(value);
      EmitLine();
    } else if (IsCollection(type)) {
      line_ += ':';
      EmitLine();
      TDeeper deeper(*this, MappingInSequenceLevels());
      WriteValue(value);
    } else if (IsBlockScalar(value)) {
      line_ += ": ";
      AppendBlockIndicator();
      EmitLine();
      WriteBlockLines(value->AsString(), MappingInSequenceLevels());
    } else {
      line_ += ": ";
      AppendScalar(value);
      AppendComment(value);
      EmitLine();
    }
  }
}

void TYAMLWriterImpl::WriteSet(const TNode& node) {
  WriteCommentLines(node);
  // An empty set takes the flow path even in block format, giving "!!set []", as there would be no
  // "?" line to show its type.
  if (node->GetCount() == 0 || UseFlow(node)) {
    WriteFlowLine({}, node);
    return;
  }
  const TItemsView items(node);
  for (const auto& item : items) {
    if (IsCollection(item->GetValueType())) {
      // The reader takes collection members of sets only in flow style.
      line_ = currentIndent_;
      line_ += "? ";
      AppendFlowText(item, 0);
      AppendComment(item);
      EmitLine();
    } else if (item->GetValueType() == TYAMLValueType::vtNull) {
      // A bare "?" line opens a complex key, which the reader refuses.
      line_ = currentIndent_;
      line_ += "? null";
      AppendComment(item);
      EmitLine();
    } else {
      line_ = currentIndent_;
      line_ += "? ";
      AppendScalar(item);
      AppendComment(item);
      EmitLine();
    }
  }
}

void TYAMLWriterImpl::WriteFlowLine(std::string_view prefix, const TNode& node) {
  line_ = currentIndent_;
  line_ += prefix;
  AppendFlowText(node, 0);
  AppendComment(node);
  EmitLine();
}

// Splits at CR, LF or CR LF and indents each piece; a break at the end starts no further line, so
// a CR LF b CR LF gives two lines.
void TYAMLWriterImpl::WriteBlockLines(std::string_view text, int levels) {
  TDeeper deeper(*this, levels);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    line_ = currentIndent_;
    line_ += text.substr(start, end - start);
    EmitLine();
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

void TYAMLWriterImpl::AppendFlowText(const TNode& node, int depth) {
  // The recursion makes no TDeeper, so it counts its own levels, starting from 0 for each flow
  // text.
  if (depth > kMaxNestingDepth) throw EYAMLException("Maximum nesting depth exceeded");
  switch (node->GetValueType()) {
    case TYAMLValueType::vtMapping: {
      line_ += '{';
      bool first = true;
      // Comments of members are left out, because a "#" would run to the end of the line and
      // swallow the closing bracket.
      for (const auto& [key, value] : TEntriesView(node)) {
        if (!first) line_ += ", ";
        first = false;
        AppendKey(key);
        line_ += ": ";
        AppendFlowText(value, depth + 1);
      }
      line_ += '}';
      break;
    }
    case TYAMLValueType::vtSet:
      // Without its tag a set would read back as a plain sequence.
      line_ += "!!set ";
      [[fallthrough]];
    case TYAMLValueType::vtSequence: {
      line_ += '[';
      bool first = true;
      for (const auto& item : TItemsView(node)) {
        if (!first) line_ += ", ";
        first = false;
        AppendFlowText(item, depth + 1);
      }
      line_ += ']';
      break;
    }
    case TYAMLValueType::vtNull:
      // An empty member would leave "[, x]", which reads as nothing.
      line_ += "null";
      break;
    default: AppendScalar(node);
  }
}

void TYAMLWriterImpl::AppendScalar(const TNode& node) {
  switch (node->GetValueType()) {
    case TYAMLValueType::vtNull:
      // Without the option a null leaves the value empty, as in "key: ".
      if (options_->GetEmitExplicitNull()) line_ += "null";
      break;
    case TYAMLValueType::vtBoolean: line_ += node->AsBoolean() ? "true" : "false"; break;
    case TYAMLValueType::vtInteger: line_ += std::to_string(node->AsInteger()); break;
    case TYAMLValueType::vtFloat: AppendFloatText(node->AsFloat(), line_); break;
    case TYAMLValueType::vtString: AppendYAMLString(node->AsString(), options_->GetQuoteStrings(), line_); break;
    default: line_ += node->AsString();
  }
}

void TYAMLWriterImpl::AppendKey(std::string_view key) { AppendYAMLString(key, options_->GetQuoteStrings(), line_); }

void TYAMLWriterImpl::AppendComment(const TNode& node) {
  const std::string& comment = node->GetComment();
  if (comment.empty()) return;
  line_ += " # ";
  AppendSingleLine(comment, line_);
}

void TYAMLWriterImpl::AppendTag(const TNode& node) {
  if (!options_->GetEmitTags() || node->GetTag().empty()) return;
  const auto info = node->GetTagInfo();
  std::string text = !info || info->IsUnresolved() ? node->GetTag() : info->ToString();
  // A resolved URI is not tag syntax; written bare it would read back as text.
  if (text.starts_with(TYAMLTagInfoFactory::kStandardPrefix)) {
    // The standard prefix followed by int becomes !!int.
    text = "!!" + text.substr(TYAMLTagInfoFactory::kStandardPrefix.size());
  } else if (!text.empty() && text[0] != '!') {
    text = "!<" + text + ">";
  }
  line_ += text;
  line_ += ' ';
}

void TYAMLWriterImpl::AppendBlockIndicator() {
  // Any style but folded gives "|"; bssNone does not get here, as IsBlockScalar has refused it.
  // Folded with keep gives ">+".
  line_ += options_->GetBlockScalarStyle() == TYAMLBlockScalarStyle::bssFolded ? '>' : '|';
  switch (options_->GetBlockChompingIndicator()) {
    case TYAMLBlockChompingIndicator::bciClip: break;
    case TYAMLBlockChompingIndicator::bciStrip: line_ += '-'; break;
    case TYAMLBlockChompingIndicator::bciKeep: line_ += '+'; break;
  }
}

bool TYAMLWriterImpl::UseFlow(const TNode& node) const {
  switch (options_->GetFormat()) {
    case TYAMLOutputFormat::yofBlock: return false;
    case TYAMLOutputFormat::yofFlow: return true;
    case TYAMLOutputFormat::yofMixed: break;
  }
  // Mixed format: mappings of up to three entries and other collections of up to five go in flow
  // style if their members are all simple. Empty ones pass, as the loop finds nothing to refuse.
  if (node->GetValueType() == TYAMLValueType::vtMapping) {
    if (node->GetCount() >= 4) return false;
    for (const auto& entry : TEntriesView(node)) {
      if (!IsSimple(entry.second->GetValueType())) return false;
    }
    return true;
  }
  if (node->GetCount() >= 6) return false;
  for (const auto& item : TItemsView(node)) {
    if (!IsSimple(item->GetValueType())) return false;
  }
  return true;
}

bool TYAMLWriterImpl::IsBlockScalar(const TNode& node) const {
  if (node->GetValueType() != TYAMLValueType::vtString) return false;
  const TYAMLBlockScalarStyle style = options_->GetBlockScalarStyle();
  if (style == TYAMLBlockScalarStyle::bssNone) return false;
  const std::string& text = node->AsString();
  // Text without a line feed, or text that fails BlockReadsBack, is written by AppendScalar
  // instead.
  if (text.find('\n') == std::string::npos) return false;
  return BlockReadsBack(text, style, options_->GetBlockChompingIndicator());
}

}  // namespace quillon::yaml
