// The parser of the text project format: reads the tokens of a project file and builds the
// project's object tree as it goes, each object made by name through the serialization registry.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/expr/base_parser.h"
#include "core/project/formats/dsl_types.h"
#include "core/project/formats/ignored_property.h"

namespace quillon {

class IKWProject;
class ISerializable;
class TPropertyInfo;

// The one node of the format's syntax tree: the project read, from the "project" keyword to
// where parsing stopped.
class TProjectASTNode : public TASTNodeBase<TDSLASTNodeType> {
 public:
  explicit TProjectASTNode(std::shared_ptr<IKWProject> project) : project_(std::move(project)) {}
  TDSLASTNodeType GetNodeType() const override { return TDSLASTNodeType::Project; }
  bool GetIsRoot() const override { return true; }
  const std::shared_ptr<IKWProject>& GetProject() const { return project_; }

 private:
  std::shared_ptr<IKWProject> project_;
};

using TDSLParseResult = TParseResult<TDSLASTNodeType, TDSLParserErrorType>;

// One parse per object. Syntax errors are recorded in the result and stop the parse (there is
// no resynchronisation); failures of the registry or of the objects themselves raise.
class TDSLParser : public TBaseParser<TDSLTokenKind, TDSLASTNodeType, TDSLParserErrorType> {
 public:
  // Deeper nesting is a parse error, so a hostile file cannot exhaust the stack.
  static constexpr int kMaxNestingDepth = 256;

  // Told of each member the reader ignores, in the order of the text.
  void SetOnIgnoredProperty(TIgnoredPropertyProc value) {
    onIgnoredProperty_ = std::move(value);
  }
  // Told, as each object starts, the 0-based offset in the source before which the parse will
  // read nothing again but the few bytes an error message quotes from just before it.
  using TTextPassedProc = std::function<void(std::size_t offset)>;
  void SetOnTextPassed(TTextPassedProc value) { onTextPassed_ = std::move(value); }

 protected:
  std::unique_ptr<Lexer> CreateLexer(TTextReader& reader) override;
  void DoParse(ParseData& parseData) override;
  std::string GetErrorString(TDSLParserErrorType errorType, const std::string& tokenText,
                             const std::string& extra) const override;
  using TBaseParser::ReportError;
  // An error found at a NUL character is reported as the NUL: what follows it was never read.
  void ReportError(TDSLParserErrorType errorType, const std::string& extra) override;

 private:
  using ObjectPtr = std::shared_ptr<ISerializable>;
  // The object whose body is being read, as errors name it: its header and the header's line.
  // The header is a view of a name that outlives the body's parse.
  struct TOpenObject {
    std::string_view name;
    int line = 1;
  };
  // A member's name where the text has it: what an ignored member is reported as, made into a
  // TIgnoredProperty only when one is (most members are read, and a file has thousands).
  struct TMemberAt {
    std::string_view name;
    int line = 1;
    int column = 1;
  };

  TDSLTokenKind Kind() const { return CurrentToken().TokenKind(); }
  void SkipWhiteSpace();
  void SkipNewLine();
  void SkipWhiteSpaceAndNewLines();

  void MatchProject();
  bool MatchObject(const ObjectPtr& object, const ObjectPtr& root, int depth, const TOpenObject& open);
  bool MatchObjectBody(const ObjectPtr& object, const ObjectPtr& root, int depth, const TOpenObject& open);
  bool MatchObjectEnd();
  bool MatchProperty(const ObjectPtr& object, const ObjectPtr& root, int depth, const TOpenObject& open);
  bool MatchPropertyValue(const ObjectPtr& object, const std::string& name, const TMemberAt& member,
                          const TOpenObject& open);
  bool MatchScriptProperty(const ObjectPtr& object, const std::string& name, const TMemberAt& member,
                           const TOpenObject& open);
  void ReportIgnored(const TMemberAt& member, const TOpenObject& open) const;
  bool MatchObjectWithRecovery(const ObjectPtr& parent, const ObjectPtr& root, const std::string& name, int depth);
  bool ReadPropertyValue(std::string& value);
  bool CheckQuotedTextClosed();
  bool AtNul() const;
  bool ReadScriptProperty(std::string& text);
  bool UpdateCustomProperty(const ObjectPtr& object, const std::string& name, const std::string& value,
                            bool& handled);
  void SetProperty(ISerializable& object, const TPropertyInfo& property, const std::string& value);

  std::string DecryptString(const std::string& value) const;
  std::string DecryptStringWithKey(const std::string& value, const std::string& key) const;

  std::shared_ptr<IKWProject> project_;
  std::shared_ptr<TProjectASTNode> node_;
  TIgnoredPropertyProc onIgnoredProperty_;
  TTextPassedProc onTextPassed_;
};

}  // namespace quillon
