/*
 * Builds read-only descriptions of YAML tags and classifies tag text. Each kind of tag gets two
 * composed strings, the resolved tag used for comparison and the original text used for display,
 * and MakeTag creates the object. ParseTag chooses the kind from the leading characters, testing
 * the more specific forms first. The validity checks stand apart: the creating methods do not call
 * them, so a caller that needs a well-formed handle, suffix or URI has to ask first.
 */
#include "libs/yaml/tag_info.h"

#include "core/base/names.h"
#include "libs/yaml/text_forms.h"

namespace quillon::yaml {

TYAMLTagInfo::TYAMLTagInfo(TYAMLTagType tagType, std::string prefix, std::string suffix, std::string handle,
                           std::string resolvedTag, std::string originalText)
    : tagType_(tagType),
      originalText_(std::move(originalText)),
      resolvedTag_(std::move(resolvedTag)),
      handle_(std::move(handle)),
      suffix_(std::move(suffix)),
      prefix_(std::move(prefix)) {}

// A null argument gives false. The kind counts too: "!!int" and "!<tag:yaml.org,2002:int>" share a
// resolved tag but differ as standard and verbatim.
bool TYAMLTagInfo::AreEqual(const std::shared_ptr<IYAMLTagInfo>& other) const {
  return other && other->GetTagType() == tagType_ && SameText(other->GetResolvedTag(), resolvedTag_);
}

std::string TYAMLTagInfo::ToString() const { return originalText_.empty() ? resolvedTag_ : originalText_; }

namespace {

std::shared_ptr<IYAMLTagInfo> MakeTag(TYAMLTagType type, std::string_view prefix, std::string_view suffix,
                                      std::string_view handle, std::string resolved, std::string original) {
  return std::make_shared<TYAMLTagInfo>(type, std::string(prefix), std::string(suffix), std::string(handle),
                                        std::move(resolved), std::move(original));
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::shared_ptr<IYAMLTagInfo> TYAMLTagInfoFactory::CreateStandardTag(std::string_view name) {
  return MakeTag(TYAMLTagType::ytStandard, kStandardPrefix, name, "!!", std::string(kStandardPrefix) + std::string(name),
                 "!!" + std::string(name));
}

std::shared_ptr<IYAMLTagInfo> TYAMLTagInfoFactory::CreateLocalTag(std::string_view name) {
  std::string text = "!" + std::string(name);
  return MakeTag(TYAMLTagType::ytLocal, "!", name, "!", text, text);
}

// The parameters run handle, suffix, prefix, the reverse of MakeTag. Handle "!e!", suffix "foo"
// and prefix "p:" give the resolved tag "p:foo" and the original text "!e!foo".
std::shared_ptr<IYAMLTagInfo> TYAMLTagInfoFactory::CreateCustomTag(std::string_view handle, std::string_view suffix,
                                                                   std::string_view prefix) {
  return MakeTag(TYAMLTagType::ytCustom, prefix, suffix, handle, std::string(prefix) + std::string(suffix),
                 std::string(handle) + std::string(suffix));
}

std::shared_ptr<IYAMLTagInfo> TYAMLTagInfoFactory::CreateVerbatimTag(std::string_view uri) {
  return MakeTag(TYAMLTagType::ytVerbatim, "", "", "", std::string(uri), "!<" + std::string(uri) + ">");
}

std::shared_ptr<IYAMLTagInfo> TYAMLTagInfoFactory::CreateUnresolvedTag(std::string_view text) {
  return MakeTag(TYAMLTagType::ytUnresolved, "", "", "", "", std::string(text));
}

std::shared_ptr<IYAMLTagInfo> TYAMLTagInfoFactory::CreateFromText(std::string_view text, std::string_view) {
  return ParseTag(text);
}

std::shared_ptr<IYAMLTagInfo> TYAMLTagInfoFactory::ParseTag(std::string_view text) {
  const std::string_view tag = TrimText(text);
  if (tag.empty() || tag == "?" || tag == "!") return CreateUnresolvedTag(tag);
  // The length test demands at least one character inside the brackets; "!<a:b>" has six
  // characters, and substr(2, 3) yields "a:b".
  if (tag.size() > 3 && tag.starts_with("!<") && tag.ends_with(">"))
    return CreateVerbatimTag(tag.substr(2, tag.size() - 3));
  // Has to come before the search for a second "!", which would find one at index 1 and take
  // "!!int" for a named handle.
  if (tag.starts_with("!!")) return CreateStandardTag(tag.substr(2));
  if (tag.front() == '!') {
    // In "!e!foo" the second mark is at index 2, giving handle "!e!" and suffix "foo". The
    // handle's prefix is not known here, so it stays empty and the resolved tag is the text
    // itself.
    const std::size_t second = tag.find('!', 1);
    if (second == std::string_view::npos) return CreateLocalTag(tag.substr(1));
    return MakeTag(TYAMLTagType::ytCustom, "", tag.substr(second + 1), tag.substr(0, second + 1), std::string(tag),
                   std::string(tag));
  }
  // Text without a leading "!" is global if it has a colon, so even the full
  // "tag:yaml.org,2002:int" comes out global, not standard.
  if (tag.find(':') != std::string_view::npos)
    return MakeTag(TYAMLTagType::ytGlobal, "", "", "", std::string(tag), std::string(tag));
  return CreateUnresolvedTag(tag);
}

bool TYAMLTagInfoFactory::IsValidTagHandle(std::string_view handle) {
  if (handle == "!!") return true;
  // A named handle needs a character between its marks, so "!" alone is refused and "!e!" shows
  // the shortest form.
  if (handle.size() < 3 || handle.front() != '!' || handle.back() != '!') return false;
  for (char c : handle.substr(1, handle.size() - 2)) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '-' && c != '_') return false;
  }
  return true;
}

bool TYAMLTagInfoFactory::IsValidTagSuffix(std::string_view suffix) {
  if (suffix.empty()) return false;
  for (char c : suffix) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && std::string_view("%-./:@_~").find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

bool TYAMLTagInfoFactory::IsValidTagURI(std::string_view uri) {
  return !uri.empty() && uri.find(':') != std::string_view::npos;
}

// Neither pointer may be null. Each kind test returns only when the two differ, so local, verbatim
// and unresolved tags end up sorted together by resolved tag.
int TYAMLTagInfoFactory::CompareTagsByPriority(const std::shared_ptr<IYAMLTagInfo>& a,
                                               const std::shared_ptr<IYAMLTagInfo>& b) {
  if (a->IsStandardTag() != b->IsStandardTag()) return a->IsStandardTag() ? -1 : 1;
  if (a->IsGlobalTag() != b->IsGlobalTag()) return a->IsGlobalTag() ? -1 : 1;
  if (a->IsCustomTag() != b->IsCustomTag()) return a->IsCustomTag() ? -1 : 1;
  return CompareText(a->GetResolvedTag(), b->GetResolvedTag());
}

// Names match exactly and without "!!", so "Int" comes back unchanged.
std::string TYAMLTagInfoFactory::GetStandardTagType(std::string_view name) {
  if (name == "str" || name == "string") return "string";
  if (name == "int" || name == "integer") return "integer";
  if (name == "float" || name == "real") return "float";
  if (name == "bool" || name == "boolean") return "boolean";
  if (name == "null") return "null";
  if (name == "seq") return "sequence";
  if (name == "map") return "mapping";
  if (name == "set") return "set";
  if (name == "timestamp") return "timestamp";
  return std::string(name);
}

}  // namespace quillon::yaml
