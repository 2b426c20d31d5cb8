// A small language over the parsing framework for its tests: words, blanks, parentheses and
// line ends; a text is a sequence of "(word)" groups.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/base/exception.h"
#include "core/expr/ast_node.h"
#include "core/expr/base_lexer.h"
#include "core/expr/base_parser.h"

namespace quillon::toy {

// Blanks and line ends are tokens of their own, so the parser has to step over them between
// groups.
enum class Kind { Word, Blank, Open, Close, LineEnd, Eof };
enum class Node { Root, Group, Word };
enum class Error { ExpectedOpen, ExpectedWord, ExpectedClose };

// Turns each run of characters into one token. The using declaration below makes IncTokenStart
// callable from tests.
class Lexer : public TBaseLexer<Kind> {
 public:
  using TBaseLexer<Kind>::TBaseLexer;
  using TBaseLexer<Kind>::IncTokenStart;

  bool IsNewLineToken(Kind kind) const override { return kind == Kind::LineEnd; }
  Kind GetEndTokenID() const override { return Kind::Eof; }
  // Reads one character and lets it decide the token, then consumes whatever belongs to the same
  // token. A zero byte ends the text, since the reader returns '\0' at the end too.
  TToken<Kind> Next() override {
    const char c = Reader().Read();
    switch (c) {
      case '\0': return CreateToken(Kind::Eof, false, "EOF");
      case ' ':
        while (Reader().Current() == ' ') Reader().Read();
        return CreateToken(Kind::Blank, false, " ");
      case '\r':
        // CR LF becomes one token; a lone CR or a lone LF gives the same kind.
        if (Reader().Current() == '\n') Reader().Read();
        return CreateToken(Kind::LineEnd, true, "CRLF");
      case '\n': return CreateToken(Kind::LineEnd, true, "CRLF");
      case '(': return CreateToken(Kind::Open, false);
      case ')': return CreateToken(Kind::Close, false);
      default:
        // The first character is already consumed, so a word has at least one. The loop only looks
        // at the next character and leaves the one that ends the word for the next call: "ab("
        // gives the word "ab", and "(" is still unread.
        for (char n = Reader().Current(); n != '\0' && n != ' ' && n != '\r' && n != '\n' && n != '(' && n != ')';
             n = Reader().Current())
          Reader().Read();
        return CreateToken(Kind::Word, false);
    }
  }
};

class NodeBase : public TASTNodeBase<Node> {
 public:
  explicit NodeBase(Node type, std::string name = {}) : type_(type), name_(std::move(name)) {}
  Node GetNodeType() const override { return type_; }
  const std::string& Name() const { return name_; }

 protected:
  // Keeps the tree's shape by throwing on a child that does not fit: words take no children, and
  // the root takes no words directly.
  void ChildAdded(const ASTNodePtr<Node>& node) override {
    if (type_ == Node::Word) throw EArgumentException("A word has no children.");
    if (type_ == Node::Root && node->IsType(Node::Word)) throw EArgumentException("Words go in groups.");
  }

 private:
  Node type_;
  std::string name_;
};

// Parses a sequence of groups into a root node, or runs a test's script. The using declarations
// open the base's protected steps to such scripts.
class Parser : public TBaseParser<Kind, Node, Error> {
 public:
  // When set, runs in place of the grammar, so tests drive the base directly.
  std::function<void(Parser&)> script;

  using TBaseParser::AdvanceToNext;
  using TBaseParser::AdvanceToNextIf;
  using TBaseParser::CurrentToken;
  using TBaseParser::GetLexer;
  using TBaseParser::GetPrevTokenKind;
  using TBaseParser::LookAheadToken;
  using TBaseParser::PrevToken;
  using TBaseParser::Drop;
  using TBaseParser::Pop;
  using TBaseParser::Push;
  using TBaseParser::ReportError;

 protected:
  std::unique_ptr<TBaseLexer<Kind>> CreateLexer(TTextReader& reader) override {
    return std::make_unique<toy::Lexer>(reader);
  }
  std::string GetErrorString(Error error, const std::string& tokenText, const std::string& extra) const override {
    switch (error) {
      case Error::ExpectedOpen: return "Expected ( but got \"" + tokenText + "\".";
      case Error::ExpectedWord: return "Expected a word but got \"" + tokenText + "\"." + extra;
      case Error::ExpectedClose: return "Expected ) but got \"" + tokenText + "\".";
    }
    // Reached only for a value outside the enumerators, as each case above returns.
    return {};
  }
  void DoParse(ParseData& data) override {
    // A script replaces the grammar completely: no tree is set and no token is read before it
    // starts.
    if (script) return script(*this);
    auto root = std::make_shared<NodeBase>(Node::Root);
    // The root is handed over before any group is read, so a text with errors still has a tree
    // with the groups found so far.
    data.SetAST(root);
    AdvanceToNext();
    while (!CurrentToken().IsTokenKind(Kind::Eof)) {
      if (CurrentToken().IsTokenKind(Kind::Blank) || CurrentToken().IsTokenKind(Kind::LineEnd)) {
        AdvanceToNext();
        continue;
      }
      if (!AdvanceToNextIf(Kind::Open)) {
        ReportError(Error::ExpectedOpen);
        // Skips the unexpected token. Without this step the loop would see the same token again
        // and never end.
        AdvanceToNext();
        continue;
      }
      auto group = std::make_shared<NodeBase>(Node::Group);
      // AdvanceToNextIf has just moved past the "(", so that is now the previous token.
      group->SetStartTextPosition(PrevToken().StartPosition());
      root->GetChildNodes().Add(group);
      group->SetParentNode(root);
      if (!CurrentToken().IsTokenKind(Kind::Word)) {
        ReportError(Error::ExpectedWord);
        // The unexpected token is left for the top of the loop, because it may open the next
        // group. For "((a)" this reports one error, keeps an empty group and then reads "(a)"
        // normally. The loop still moves on, since "(" was consumed.
        continue;
      }
      auto word = std::make_shared<NodeBase>(Node::Word, std::string(TokenString(CurrentToken())));
      group->GetChildNodes().Add(word);
      word->SetParentNode(group);
      AdvanceToNext();
      if (!AdvanceToNextIf(Kind::Close)) {
        // Here too the token is looked at again. The group keeps its word, but its end position is
        // not set.
        ReportError(Error::ExpectedClose);
        continue;
      }
      group->SetEndTextPosition(PrevToken().EndPosition());
    }
  }
};

}  // namespace quillon::toy
