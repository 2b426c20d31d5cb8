#include "core/project/formats/dsl_parser.h"

#include <algorithm>

#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/contracts/project_interface.h"
#include "core/project/formats/dsl_escape.h"
#include "core/project/formats/dsl_lexer.h"
#include "core/project/formats/property_error_report.h"
#include "core/project/formats/property_text.h"
#include "core/serialization/object_state_guards.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/line_split.h"

namespace quillon {
namespace {

using K = TDSLTokenKind;
using E = TDSLParserErrorType;

bool StartsWithAs(const std::string& name) { return name.size() >= 3 && SameText(name.substr(0, 3), "as."); }

}  // namespace

std::unique_ptr<TDSLParser::Lexer> TDSLParser::CreateLexer(TTextReader& reader) {
  return std::make_unique<TDSLLexer>(reader);
}

std::string TDSLParser::GetErrorString(TDSLParserErrorType errorType, const std::string& tokenText,
                                       const std::string& extra) const {
  auto expected = [&](const char* what) { return std::string("Expected ") + what + " but got \"" + tokenText + "\"."; };
  switch (errorType) {
    case E::ExpectedProject: return expected("project");
    case E::ExpectedBegin: return expected("begin");
    case E::ExpectedScriptBegin: return expected("beginscript");
    case E::ExpectedEnd: return expected("end");
    case E::ExpectedScriptEnd: return expected("endscript");
    case E::ExpectedEquals: return expected("=");
    case E::ExpectedLineEnd: return expected("CRLF");
    case E::ExpectedEqualsOrGreaterThanOrLineEnd: return expected("= or > or CRLF");
    case E::ExpectedText: return expected("Text");
    case E::ExpectedPropertyName: return expected("Object Property Name");
    case E::ProjectClassNotFound: return "Could not load the project seralization class.";
    case E::NestingTooDeep:
      return "Objects nested deeper than " + std::to_string(kMaxNestingDepth) + " levels.";
    case E::PropertyRefused: return "Property \"" + tokenText + "\" was refused: " + extra;
    case E::UnclosedObject: return "The text ends inside " + extra + ": its end is missing.";
    case E::UnclosedQuote: return "The quoted value that starts here has no closing quote.";
    case E::NulCharacter: return "A NUL character cannot stand in a project file.";
  }
  return {};
}

void TDSLParser::ReportError(TDSLParserErrorType errorType, const std::string& extra) {
  TBaseParser::ReportError(AtNul() ? E::NulCharacter : errorType, extra);
}

// The lexer ends the text at a NUL as at its real end; only the position tells them apart.
bool TDSLParser::AtNul() const {
  if (Kind() != K::tkEOF) return false;
  const std::string_view source = GetLexer().Source();
  const int offset = CurrentToken().StartOffset();
  return offset >= 1 && std::size_t(offset - 1) < source.size() && source[std::size_t(offset - 1)] == '\0';
}

// A quoted text that the end of the text (or a NUL) cut off would load half a value.
bool TDSLParser::CheckQuotedTextClosed() {
  const std::string_view source = GetLexer().Source();
  const int after = CurrentToken().EndOffset();
  const bool closed = after >= 1 && std::size_t(after - 1) < source.size() && source[std::size_t(after - 1)] == '"';
  if (closed) return true;
  const bool nul = after >= 1 && std::size_t(after - 1) < source.size() && source[std::size_t(after - 1)] == '\0';
  TBaseParser::ReportError(nul ? E::NulCharacter : E::UnclosedQuote, CurrentToken().StartPosition(),
                           GetLexer().TextPosition(), std::string(), std::string());
  return false;
}

void TDSLParser::SkipWhiteSpace() {
  while (Kind() == K::tkWhiteSpace) AdvanceToNext();
}

void TDSLParser::SkipNewLine() {
  while (Kind() == K::tkLineEnd) AdvanceToNext();
}

void TDSLParser::SkipWhiteSpaceAndNewLines() {
  while (Kind() == K::tkWhiteSpace || Kind() == K::tkLineEnd) AdvanceToNext();
}

void TDSLParser::DoParse(ParseData& parseData) {
  project_.reset();
  node_.reset();
  try {
    MatchProject();
  } catch (...) {
    if (node_) parseData.SetAST(node_);
    throw;
  }
  if (node_) {
    node_->SetEndTextPosition(CurrentToken().EndPosition());
    parseData.SetAST(node_);
  }
}

void TDSLParser::MatchProject() {
  AdvanceToNext();
  // The keyword can only be the first token: anything else is the error, found here rather
  // than after a walk over the rest of the text.
  if (Kind() != K::tkProject) {
    ReportError(E::ExpectedProject);
    return;
  }
  const TClassInfo* cls = TSerializationRegistry::FindClass("project");
  std::shared_ptr<TObject> made = cls != nullptr ? cls->Create() : nullptr;
  auto project = std::dynamic_pointer_cast<ISerializable>(made);
  project_ = std::dynamic_pointer_cast<IKWProject>(made);
  if (!project || !project_) {
    project_.reset();
    ReportError(E::ProjectClassNotFound);
    return;
  }
  node_ = std::make_shared<TProjectASTNode>(project_);
  node_->SetStartTextPosition(CurrentToken().StartPosition());
  project->SetObjectStates({osReading});
  project->SetRootObject(project);
  const TOpenObject open{"project", CurrentToken().Line()};
  AdvanceToNext();
  MatchObject(project, project, 0, open);
}

bool TDSLParser::MatchObject(const ObjectPtr& object, const ObjectPtr& root, int depth, const TOpenObject& open) {
  SkipWhiteSpaceAndNewLines();
  if (Kind() != K::tkBegin) {
    ReportError(E::ExpectedBegin);
    return false;
  }
  TLoadedGuard guard(*object);
  AdvanceToNext();
  const bool result = MatchObjectBody(object, root, depth, open);
  guard.Finish();
  return result;
}

bool TDSLParser::MatchObjectBody(const ObjectPtr& object, const ObjectPtr& root, int depth,
                                 const TOpenObject& open) {
  for (;;) {
    SkipWhiteSpaceAndNewLines();
    // The writer closes every body it opens: a body that runs to the end of the text is a
    // file cut short, and running what it holds would run half a project.
    if (Kind() == K::tkEOF) {
      ReportError(E::UnclosedObject, "\"" + std::string(open.name) + "\" (line " + std::to_string(open.line) + ")");
      return false;
    }
    if (Kind() == K::tkText) {
      if (!MatchProperty(object, root, depth, open)) return false;
    } else if (Kind() == K::tkEnd) {
      return MatchObjectEnd();
    } else {
      ReportError(E::ExpectedEnd);
      return false;
    }
  }
}

bool TDSLParser::MatchObjectEnd() {
  if (Kind() != K::tkEnd) {
    ReportError(E::ExpectedEnd);
    return false;
  }
  AdvanceToNext();
  SkipWhiteSpace();
  if (Kind() == K::tkEOF) return true;
  if (Kind() == K::tkLineEnd) {
    AdvanceToNext();
    return true;
  }
  ReportError(E::ExpectedLineEnd);
  return false;
}

bool TDSLParser::MatchProperty(const ObjectPtr& object, const ObjectPtr& root, int depth, const TOpenObject& open) {
  if (Kind() != K::tkText) {
    ReportError(E::ExpectedPropertyName);
    return false;
  }
  const std::string name = LowerAscii(CurrentToken().Text());
  const TMemberAt member{CurrentToken().Text(), CurrentToken().Line(), CurrentToken().Character()};
  AdvanceToNext();
  SkipWhiteSpace();
  switch (Kind()) {
    case K::tkEquals: return MatchPropertyValue(object, name, member, open);
    case K::tkLineEnd: return MatchObjectWithRecovery(object, root, name, depth);
    case K::tkGreaterThan: return MatchScriptProperty(object, name, member, open);
    default:
      ReportError(E::ExpectedEqualsOrGreaterThanOrLineEnd);
      return false;
  }
}

bool TDSLParser::ReadPropertyValue(std::string& value) {
  if (Kind() != K::tkEquals) {
    ReportError(E::ExpectedEquals);
    return false;
  }
  AdvanceToNext();
  SkipWhiteSpace();
  if (Kind() == K::tkText) {
    value = UnEscapeString(CurrentToken().Text());
    AdvanceToNext();
    SkipNewLine();
    return true;
  }
  if (Kind() != K::tkQuotedText) {
    ReportError(E::ExpectedText);
    return false;
  }
  if (!CheckQuotedTextClosed()) return false;
  value = UnEscapeString(CurrentToken().Text());
  for (;;) {
    AdvanceToNext();
    SkipWhiteSpace();
    if (Kind() != K::tkPlus) {
      SkipNewLine();
      break;
    }
    AdvanceToNext();
    SkipWhiteSpace();
    SkipNewLine();
    SkipWhiteSpace();
    if (Kind() != K::tkQuotedText) break;
    if (!CheckQuotedTextClosed()) return false;
    value += "\r\n";
    value += UnEscapeString(CurrentToken().Text());
  }
  SkipNewLine();
  return true;
}

bool TDSLParser::UpdateCustomProperty(const ObjectPtr& object, const std::string& name, const std::string& value,
                                      bool& handled) {
  handled = false;
  auto* custom = dynamic_cast<ICustomPropertyObject*>(object.get());
  if (custom == nullptr) return true;
  handled = true;
  try {
    if (custom->HasProperty(name)) custom->UpdateProperty(name, value);
  } catch (const std::exception& e) {
    // A project missing a member it was given must not be handed back as loaded.
    ReportError(E::PropertyRefused, CurrentToken().StartPosition(), GetLexer().TextPosition(), "as." + name,
                e.what());
    return false;
  }
  return true;
}

void TDSLParser::ReportIgnored(const TMemberAt& member, const TOpenObject& open) const {
  if (onIgnoredProperty_)
    onIgnoredProperty_(TIgnoredProperty{std::string(member.name), std::string(open.name), member.line, member.column});
}

bool TDSLParser::MatchPropertyValue(const ObjectPtr& object, const std::string& name, const TMemberAt& member,
                                    const TOpenObject& open) {
  std::string value;
  const bool read = ReadPropertyValue(value);
  std::string propertyName = name;
  if (StartsWithAs(name)) {
    if (!read) return false;
    propertyName = name.substr(3);
    bool handled = false;
    if (!UpdateCustomProperty(object, propertyName, value, handled)) return false;
    if (handled) return true;
  }
  const TPropertyInfo* property = FindStoredProperty(*object->GetImplementation(), propertyName);
  if (property == nullptr) {
    if (read) ReportIgnored(member, open);
    return true;
  }
  if (!read) return false;
  if (IsTextKind(property->Kind()) && property->SerializeEncrypted()) {
    const std::string& key = *property->SerializeEncrypted();
    try {
      value = key.empty() ? DecryptString(value) : DecryptStringWithKey(value, key);
    } catch (const std::exception&) {
      value.clear();
    }
  }
  SetProperty(*object, *property, value);
  return true;
}

bool TDSLParser::MatchScriptProperty(const ObjectPtr& object, const std::string& name, const TMemberAt& member,
                                     const TOpenObject& open) {
  AdvanceToNext();
  std::string text;
  if (!ReadScriptProperty(text)) return false;
  if (const TPropertyInfo* property = FindStoredProperty(*object->GetImplementation(), name))
    SetProperty(*object, *property, text);
  else
    ReportIgnored(member, open);
  return true;
}

bool TDSLParser::ReadScriptProperty(std::string& text) {
  SkipWhiteSpaceAndNewLines();
  if (Kind() != K::tkBeginScript) {
    ReportError(E::ExpectedScriptBegin);
    return false;
  }
  // Script lines stand two columns right of "beginscript"; that much indentation goes.
  const int indent = CurrentToken().Character() + 1;
  AdvanceToNext();
  SkipWhiteSpace();
  SkipNewLine();
  std::string raw;
  bool afterLineEnd = true;
  while (Kind() != K::tkEndScript && Kind() != K::tkEOF) {
    if (Kind() == K::tkWhiteSpace && afterLineEnd && LookAheadToken().IsTokenKind(K::tkEndScript)) {
      AdvanceToNext();
      break;
    }
    afterLineEnd = Kind() == K::tkLineEnd;
    raw += CurrentToken().Text();
    AdvanceToNext();
  }
  if (Kind() != K::tkEndScript) {
    ReportError(E::ExpectedScriptEnd);
    return false;
  }
  AdvanceToNext();
  text.clear();
  bool first = true;
  SplitStr(raw, [&](std::string_view line) {
    std::size_t spaces = 0;
    while (spaces < line.size() && spaces < std::size_t(indent) && line[spaces] == ' ') ++spaces;
    if (!first) text += "\r\n";
    first = false;
    text += line.substr(spaces);
  });
  return true;
}

bool TDSLParser::MatchObjectWithRecovery(const ObjectPtr& parent, const ObjectPtr& root, const std::string& name,
                                         int depth) {
  if (depth >= kMaxNestingDepth) {
    ReportError(E::NestingTooDeep);
    return false;
  }
  // Between members nothing earlier is looked at again: the class name just read, and the
  // member that holds this object, are done with.
  if (onTextPassed_) {
    const int earliest = std::min(PrevToken().StartOffset(), CurrentToken().StartOffset());
    if (earliest > 1) onTextPassed_(std::size_t(earliest - 1));
  }
  if (const TClassInfo* cls = TSerializationRegistry::FindClass(name)) {
    std::shared_ptr<ISerializable> child = TSerializableObject::CreateForReading(*cls, parent, std::string());
    if (!child) throw Exception("Invalid Implememtation Class : " + cls->Name());
    child->SetObjectStates({osReading});
    child->SetRootObject(root);
    if (!MatchObject(child, root, depth + 1, TOpenObject{name, PrevToken().Line()})) {
      child->SetObjectStates({});
      return false;
    }
    parent->AddChildObject(child);
    return true;
  }
  if (const TClassNotFoundProc proc = GetClassNotFoundProc()) {
    bool raise = false;
    proc(name, raise);
    if (raise) throw ESerializableClassNotFound(name, "class : " + name + " not registered");
  }
  // An unknown class is read into a placeholder without properties and dropped.
  std::shared_ptr<ISerializable> placeholder =
      TSerializableObject::CreateForReading(TSerializableObject::StaticClass(), parent, std::string());
  placeholder->SetObjectStates({osReading});
  placeholder->SetRootObject(root);
  return MatchObject(placeholder, root, depth + 1, TOpenObject{name, PrevToken().Line()});
}

void TDSLParser::SetProperty(ISerializable& object, const TPropertyInfo& property, const std::string& value) {
  try {
    SetPropertyFromText(*object.GetImplementation(), property, value);
  } catch (const std::exception& e) {
    ReportPropertyError(e.what());
  }
}

std::string TDSLParser::DecryptString(const std::string& value) const {
  const TCryptoAlgorithm algorithm = project_ ? project_->GetCryptoAlgorithm() : TCryptoAlgorithm::Blowfish;
  return TCryptoUtils::DecryptString(algorithm, value);
}

std::string TDSLParser::DecryptStringWithKey(const std::string& value, const std::string& key) const {
  const TCryptoAlgorithm algorithm = project_ ? project_->GetCryptoAlgorithm() : TCryptoAlgorithm::Blowfish;
  try {
    return TCryptoUtils::DecryptStringWithKey(algorithm, value, key);
  } catch (const ECryptoError&) {
    // Values enciphered before the project changed algorithm are still in Blowfish.
    return TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::Blowfish, value, key);
  }
}

}  // namespace quillon
