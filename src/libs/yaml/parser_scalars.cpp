// The parser's scalars and implicit typing, directives, tags and comments.
#include "core/base/names.h"
#include "libs/yaml/char_utils.h"
#include "libs/yaml/document.h"
#include "libs/yaml/parser.h"
#include "libs/yaml/text_forms.h"
#include "libs/yaml/value.h"

namespace quillon::yaml {

namespace {

using H = TCharClassHelper;

bool IsPrefixedInteger(std::string_view t) {
  return t.size() > 2 && t[0] == '0' && std::string_view("bBoOxX").find(t[1]) != std::string_view::npos;
}

bool OneOf(char c, char a, char b) { return c == a || c == b; }

bool TwoDigits(std::string_view t, std::size_t at, int low, int high) {
  if (at + 2 > t.size() || !H::IsDigit(t[at]) || !H::IsDigit(t[at + 1])) return false;
  const int v = (t[at] - '0') * 10 + (t[at + 1] - '0');
  return v >= low && v <= high;
}

}  // namespace

TYAMLParser::TNode TYAMLParser::ParseScalar(const TNode& parent, const std::string& tag) {
  std::string text;
  TYAMLValueType kind = TYAMLValueType::vtString;
  if (At(TYAMLTokenKind::Value)) {
    text = current_.Value;
    const std::string first = text;
    int joined = 1;
    NextToken();
    while (At(TYAMLTokenKind::Value)) {
      text += ' ';
      text += current_.Value;
      ++joined;
      NextToken();
    }
    if (!parent && joined > 1 && !first.empty() && (H::IsAlpha(first[0]) || first[0] == '_'))
      RaiseParseError("Missing colon after key \"" + first + "\"");
    kind = IsScalarValue(text, jsonMode_);
    if (kind == TYAMLValueType::vtString) {
      if (jsonMode_) {
        if (IsPrefixedInteger(text)) {
          RaiseParseError("Invalid number format in JSON: \"" + text +
                          "\". JSON does not support hex, octal, or binary number literals.");
        }
        static constexpr std::string_view kRefused[] = {"yes",  "no",    "on",   "off",  "truth",
                                                        "false", "True", "False", "~"};
        for (std::string_view refused : kRefused) {
          if (SameText(text, refused)) {
            RaiseParseError("Invalid literal value in JSON: \"" + text +
                            "\". JSON only supports true, false, null, numbers, and quoted strings.");
          }
        }
      }
      std::size_t special = 0;
      for (char c : text) {
        if (std::string_view("#$%&()*<>\\^|").find(c) != std::string_view::npos) ++special;
      }
      if ((!text.empty() && text[0] == '@') || (text.size() > 2 && special * 100 / text.size() > 40))
        RaiseParseError("Invalid characters in unquoted string: \"" + text + "\"");
    }
  } else if (At(TYAMLTokenKind::QuotedString) || At(TYAMLTokenKind::Literal) || At(TYAMLTokenKind::Folded)) {
    text = current_.Value;
    NextToken();
  } else {
    RaiseParseError("Expected scalar value");
  }
  TNode node = TYAMLValue::Create(parent, tag, std::move(text), kind);
  CheckForSameLineComment(node);
  return node;
}

TYAMLValueType TYAMLParser::IsScalarValue(std::string_view text, bool jsonMode) {
  return jsonMode ? IsScalarValueJSON(text) : IsScalarValueYAML(text);
}

TYAMLValueType TYAMLParser::IsScalarValueYAML(std::string_view text) {
  const std::string_view t = TrimText(text);
  if (t.empty() || t == "~" || t == "null" || t == "Null") return TYAMLValueType::vtNull;
  if (t == "true" || t == "True" || t == "false" || t == "False" || t == "yes" ||
      (t.size() == 3 && t[0] == 'Y' && OneOf(t[1], 'e', 'E') && OneOf(t[2], 's', 'S')) || t == "no" || t == "nO" ||
      t == "No" || t == "NO" || t == "on" || t == "On" || t == "ON" || t == "off" ||
      (t.size() == 3 && t[0] == 'O' && OneOf(t[1], 'f', 'F') && OneOf(t[2], 'f', 'F')))
    return TYAMLValueType::vtBoolean;
  auto isNanOrInf = [](std::string_view w) {
    return w.size() == 4 && w[0] == '.' &&
           ((OneOf(w[1], 'n', 'N') && OneOf(w[2], 'a', 'A') && OneOf(w[3], 'n', 'N')) ||
            (OneOf(w[1], 'i', 'I') && OneOf(w[2], 'n', 'N') && OneOf(w[3], 'f', 'F')));
  };
  if (isNanOrInf(t)) return TYAMLValueType::vtFloat;
  if (t.size() == 5 && OneOf(t[0], '+', '-') && isNanOrInf(t.substr(1)) && OneOf(t[2], 'i', 'I'))
    return TYAMLValueType::vtFloat;
  if (IsTimestampPattern(t)) return TYAMLValueType::vtTimestamp;
  if (IsPrefixedInteger(t)) return TYAMLValueType::vtInteger;
  bool isFloat;
  if (FastIsNumber(t, isFloat)) return isFloat ? TYAMLValueType::vtFloat : TYAMLValueType::vtInteger;
  return TYAMLValueType::vtString;
}

TYAMLValueType TYAMLParser::IsScalarValueJSON(std::string_view text) {
  if (text.empty()) return TYAMLValueType::vtString;
  if (text == "null") return TYAMLValueType::vtNull;
  if (text == "true" || text == "false") return TYAMLValueType::vtBoolean;
  if (IsPrefixedInteger(text)) return TYAMLValueType::vtString;
  if (text[0] == '+' || text[0] == '-' || H::IsDigit(text[0])) {
    bool isFloat;
    if (FastIsNumber(text, isFloat)) return isFloat ? TYAMLValueType::vtFloat : TYAMLValueType::vtInteger;
  }
  return TYAMLValueType::vtString;
}

bool TYAMLParser::FastIsNumber(std::string_view t, bool& isFloat) {
  isFloat = false;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t digitsStart = i;
  while (i < t.size() && H::IsDigit(t[i])) ++i;
  if (i == digitsStart) return false;
  if (i < t.size() && t[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < t.size() && H::IsDigit(t[i])) ++i;
    if (i == fraction) return false;
    isFloat = true;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < t.size() && H::IsDigit(t[i])) ++i;
    if (i == exponent) return false;
    isFloat = true;
  }
  return i == t.size();
}

bool TYAMLParser::IsTimestampPattern(std::string_view t) {
  if (t.size() < 10) return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!H::IsDigit(t[i])) return false;
  }
  if (t[4] != '-' || t[7] != '-') return false;
  const int year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
  if (year < 100 || year > 2400 || !TwoDigits(t, 5, 1, 12) || !TwoDigits(t, 8, 1, 31)) return false;
  if (t.size() == 10) return true;
  if (t[10] != 'T' && t[10] != ' ') return false;
  std::string_view s = t;
  if (s.back() == 'Z') {
    s.remove_suffix(1);
  } else if (s.size() > 15 && OneOf(s[s.size() - 6], '+', '-') && s[s.size() - 3] == ':') {
    s.remove_suffix(6);
  } else if (s.size() > 12 && OneOf(s[s.size() - 3], '+', '-')) {
    s.remove_suffix(3);
  }
  if (s.size() < 16 || !TwoDigits(s, 11, 0, 23) || s[13] != ':' || !TwoDigits(s, 14, 0, 59)) return false;
  if (s.size() == 16) return true;
  return s[16] == ':' && TwoDigits(s, 17, 0, 59);
}

void TYAMLParser::InitializeDirectiveDefaults() {
  version_ = TYAMLVersionDirective::YAML_1_2();
  hasYAMLDirective_ = false;
  ClearDirectives();
  tagDirectives_.push_back(std::make_shared<TYAMLTagDirective>("!", "!"));
  tagDirectives_.push_back(std::make_shared<TYAMLTagDirective>("!!", "tag:yaml.org,2002:"));
}

void TYAMLParser::ClearDirectives() { tagDirectives_.clear(); }

void TYAMLParser::ProcessDirective(std::string_view line) {
  if (line.starts_with("%")) line.remove_prefix(1);
  const std::size_t blank = line.find(' ');
  const std::string_view name = line.substr(0, blank);
  const std::string_view value = blank == std::string_view::npos ? std::string_view() : TrimText(line.substr(blank));
  if (SameText(name, "YAML")) {
    ParseYAMLDirective(value);
  } else if (SameText(name, "TAG")) {
    ParseTAGDirective(value);
  }
}

void TYAMLParser::ParseYAMLDirective(std::string_view text) {
  if (hasYAMLDirective_) RaiseParseError("Multiple YAML directives are not allowed in the same document");
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) RaiseParseError("Invalid YAML directive format, expected \"major.minor\"");
  std::int32_t major, minor;
  if (!TryTextToInt32(text.substr(0, dot), major) || !TryTextToInt32(text.substr(dot + 1), minor))
    RaiseParseError("Invalid YAML version numbers");
  auto version = std::make_shared<TYAMLVersionDirective>(major, minor);
  if (major > 1) {
    RaiseParseError("Unsupported YAML version " + version->ToString() + " - major version " + std::to_string(major) +
                    " not supported");
  }
  if (!(major == 1 && minor > 2) && !version->IsCompatible(TYAMLVersionDirective::YAML_1_2()))
    RaiseParseError("Incompatible YAML version " + version->ToString());
  version_ = version;
  hasYAMLDirective_ = true;
}

void TYAMLParser::ParseTAGDirective(std::string_view text) {
  if (text.empty()) RaiseParseError("TAG directive requires handle and prefix");
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
    if (i > start) parts.push_back(text.substr(start, i - start));
  }
  if (parts.size() < 2) RaiseParseError("TAG directive requires both handle and prefix");
  const std::string_view handle = parts[0];
  if (handle[0] != '!') RaiseParseError("TAG handle must start with \"!\"");
  if (handle.size() > 1 && handle.back() != '!') RaiseParseError("Named TAG handle must end with \"!\"");
  auto directive = std::make_shared<TYAMLTagDirective>(std::string(handle), std::string(parts[1]));
  for (auto& existing : tagDirectives_) {
    if (existing->GetHandle() == handle) {
      existing = directive;
      return;
    }
  }
  tagDirectives_.push_back(directive);
}

std::string TYAMLParser::ResolveTag(std::string_view tag) const {
  for (const auto& directive : tagDirectives_) {
    if (tag.starts_with(directive->GetHandle()))
      return directive->GetPrefix() + std::string(tag.substr(directive->GetHandle().size()));
  }
  return std::string(tag);
}

std::shared_ptr<IYAMLTagInfo> TYAMLParser::CreateTagInfo(std::string_view tagText) const {
  if (tagText.empty() || tagText == "?") return TYAMLTagInfoFactory::CreateUnresolvedTag(tagText);
  for (const auto& directive : tagDirectives_) {
    const std::string& handle = directive->GetHandle();
    if (!tagText.starts_with(handle)) continue;
    const std::string_view rest = tagText.substr(handle.size());
    if (handle == "!!") return TYAMLTagInfoFactory::CreateStandardTag(rest);
    if (handle == "!") return TYAMLTagInfoFactory::CreateCustomTag("!", rest, directive->GetPrefix());
    return TYAMLTagInfoFactory::CreateLocalTag(rest);
  }
  return TYAMLTagInfoFactory::ParseTag(tagText);
}

void TYAMLParser::ProcessComment(const std::string& text) {
  if (!text.empty()) pendingComments_.push_back(text);
}

void TYAMLParser::AssignPendingCommentsToCollection(const TNode& collection) {
  if (pendingComments_.empty()) return;
  // Comments before the document's root wait for the first nested collection.
  if (isDocumentLevel_ && !collection->GetParent()) return;
  auto target = std::dynamic_pointer_cast<IYAMLCollection>(collection);
  if (!target) return;
  for (std::string& comment : pendingComments_) target->AddComment(comment);
  pendingComments_.clear();
  isDocumentLevel_ = false;
}

void TYAMLParser::CheckForSameLineComment(const TNode& node) {
  if (At(TYAMLTokenKind::Comment) && current_.Line == previousEndLine_) {
    node->SetComment(current_.Value);
    NextToken();
  }
}

}  // namespace quillon::yaml
