/*
 * Builds the syntax tree by recursive descent with one token of lookahead, asking the resolver
 * about names as it meets them, so the answer picks the branch. MatchSource walks the text; a
 * reference goes through MatchReference to MatchExpression and on to the variable, namespace or
 * object methods, and call arguments can lead back to MatchReference. The resolver remembers the
 * object reached so far, so names must be resolved in text order. The inner methods are expected
 * to leave the terminator as the current token for MatchReference to consume; false from them ends
 * the parse.
 */
#include "core/expr/orvenel_parser.h"

#include <utility>

#include "core/base/exception.h"
#include "core/expr/orvenel_lexer.h"
#include "core/expr/variable_descriptors.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

using K = TTokenKind;
using N = TOrvenelASTNodeType;
using E = TOrvenelParserErrorType;

// Sets just the start; the caller sets the end once the node's tokens have been read.
template <class T, class... Args>
std::shared_ptr<T> MakeNode(const TTextPosition& start, Args&&... args) {
  auto node = std::make_shared<T>(std::forward<Args>(args)...);
  node->SetStartTextPosition(start);
  return node;
}

template <class Parent, class Child>
void AddChild(const Parent& parent, const std::shared_ptr<Child>& child) {
  parent->GetChildNodes().Add(child);
  child->SetParentNode(parent);
}

// Covers the two terminators of a reference; the closers of a call are spelled out in
// MatchFunctionExpression.
std::string ClosingText(K terminator) { return terminator == K::tkCloseParenthesis ? ")" : "%"; }

// Undoes a resolver's PushState and a nesting level however the reference ends.
class NestedScope {
 public:
  NestedScope(IObjectTypeResolver* resolver, int& depth) : resolver_(resolver), depth_(depth) {
    ++depth_;
    if (resolver_ != nullptr) resolver_->PushState();
  }
  // A copy would pop the resolver's state and lower the depth a second time.
  NestedScope(const NestedScope&) = delete;
  NestedScope& operator=(const NestedScope&) = delete;
  ~NestedScope() {
    --depth_;
    if (resolver_ != nullptr) resolver_->PopState();
  }

 private:
  IObjectTypeResolver* resolver_;
  // Refers to the parser's own counter, so the level is given back even when an exception leaves
  // the reference.
  int& depth_;
};

// A descriptor that stands for no variable leaves the node's variable as it was.
void TakeVariableOf(TVariableExpressionNode& node, const IDescriptorPtr& descriptor) {
  if (IVariableDescriptor* variable = AsVariableDescriptor(descriptor)) node.SetVariable(variable->Variable());
}

}  // namespace

// Options and resolver may be null: without options both % and $( are read, and without a resolver
// no name is found. antiRecursion is just handed on to the resolver.
TOrvenelParser::TOrvenelParser(std::shared_ptr<IOrvenelParserOptions> options,
                               std::shared_ptr<IObjectTypeResolver> resolver,
                               std::shared_ptr<IVariableAntiRecursion> antiRecursion)
    : options_(std::move(options)), resolver_(std::move(resolver)), antiRecursion_(std::move(antiRecursion)) {}

TOrvenelParser::~TOrvenelParser() = default;

std::unique_ptr<TOrvenelParser> TOrvenelParser::CreateParser(std::shared_ptr<IOrvenelParserOptions> options,
                                                             std::shared_ptr<IObjectTypeResolver> resolver,
                                                             std::shared_ptr<IVariableAntiRecursion> antiRecursion) {
  return std::make_unique<TOrvenelParser>(std::move(options), std::move(resolver), std::move(antiRecursion));
}

std::string TOrvenelParser::GetErrorString(TOrvenelParserErrorType errorType, const std::string& tokenText,
                                           const std::string& extra) const {
  const std::string got = " but got \"" + tokenText + "\".";
  switch (errorType) {
    case E::ExpectedPercent: return "Expected % or . or (" + got;
    case E::ExpectedCommaOrOpenParen: return "Expected , or (" + got;
    case E::ExpectedCommaOrCloseParen: return "Expected , or )" + got;
    case E::ExpectedPeriodOrClosingToken: return "Expected . or " + extra + got;
    case E::ExpectedOpenParenthesis: return "Expected (" + got;
    case E::ExpectedCloseParenthesis: return "Expected )" + got;
    case E::ExpectedClosingToken: return "Expected " + extra + got;
    case E::ExpectedPeriodOrPercentOrOpenBracket: return "Expected Period or Percent" + got;
    case E::ExpectedText: return "Expected text but got [" + tokenText + "]";
    case E::ExpectedPeriod: return "Expected ." + got;
    case E::EmptyVariableReference: return "Empty Variable Reference.";
    case E::Unclosed: return "Unclosed Variable reference.";
    case E::WhitespaceNotAllowed: return "Whitespace not allowed in variable/object/property names.";
    case E::InvalidChar: return "Invalid Characters(s) - \"" + extra + "\".";
    case E::UnexpectedLineEnding: return "Unexpected line ending.";
    case E::UnexpectedEscape: return "Unexpected escape character [" + tokenText + "]";
    case E::UnknownNameSpaceOrObject: return "NameSpace\\Variable \"" + tokenText + "\" does not exist!";
    case E::UnknownVariableOrObject: return "Variable\\Object \"" + tokenText + "\" does not exist!";
    case E::UnknownVariable: return "Variable \"" + tokenText + "\" does not exist!";
    case E::UnknownObject: return "Object \"" + tokenText + "\" does not exist!";
    case E::UnknownProperty: return "Property \"" + tokenText + "\" does not exist!";
    case E::NestingTooDeep:
      return "References nested deeper than " + std::to_string(kMaxNestingDepth) + " levels.";
  }
  // The switch has no default, so an error type without a case of its own ends here instead of
  // giving an empty message.
  throw Exception("GetErrorString - Undefined error type [" + std::to_string(int(errorType)) + "].");
}

std::unique_ptr<TOrvenelParser::Lexer> TOrvenelParser::CreateLexer(TTextReader& reader) {
  return std::make_unique<TOrvenelLexer>(reader);
}

void TOrvenelParser::DoParse(ParseData& parseData) {
  depth_ = 0;
  sourceNode_.reset();
  // Hands over the tree as far as it was built, so a parse ended by an exception still leaves its
  // nodes with parseData. There is no root yet if the resolver's Reset threw.
  const auto store = [&] {
    if (sourceNode_ == nullptr) return;
    parseData.SetRange(sourceNode_->GetTextRange());
    parseData.SetAST(sourceNode_);
  };
  try {
    // The result is not passed on: false means that an error was reported and the rest of the text
    // was left unread, and the tree built so far is stored either way.
    MatchSource();
  } catch (...) {
    store();
    sourceNode_.reset();
    throw;
  }
  store();
  sourceNode_.reset();
}

bool TOrvenelParser::MatchSource() {
  if (resolver_) resolver_->Reset();
  GetLexer().Reset();
  sourceNode_ = MakeNode<TSourceASTNode>(GetLexer().TextPosition());
  AdvanceToNext();
  // Both flags are asked for the top level; MatchParameter reads % and $ inside arguments whatever
  // they say.
  const bool percent = !options_ || !options_->GetIgnorePercentExpressions();
  const bool dollar = !options_ || !options_->GetIgnoreDollarExpressions();
  for (;;) {
    const Token& token = CurrentToken();
    if (token.IsTokenKind(K::tkEOF)) {
      // The tree ends with the last token before the end of the text; when there is none, start
      // and end are the same.
      sourceNode_->SetEndTextPosition(PrevToken().IsValid() ? PrevToken().EndPosition()
                                                            : sourceNode_->GetStartTextPosition());
      return true;
    }
    if (percent && token.IsTokenKind(K::tkPercent)) {
      // Returning before the hand-over means that a reference that failed stays in the tree and
      // does not reach the sink.
      if (!MatchPercentExpression(sourceNode_, token.StartPosition())) return false;
      HandOverTopLevelNodes();
    } else if (dollar && token.IsTokenKind(K::tkDollar)) {
      if (!MatchDollarExpression(sourceNode_, token.StartPosition())) return false;
      HandOverTopLevelNodes();
    } else {
      // Literal text is stepped over without a node.
      AdvanceToNext();
    }
  }
}

// Entered with "%" as the current token. The next token decides between an escaped sign, a lone
// sign at the end of the text and a reference.
bool TOrvenelParser::MatchPercentExpression(const NodePtr& parent, TTextPosition start) {
  const K next = GetLexer().PeekNextID();
  if (next == K::tkPercent) {
    auto escaped = MakeNode<TEscapedNode>(start, "%");
    AddChild(parent, escaped);
    AdvanceToNext();
    AdvanceToNext();
    // Both signs are consumed by now, so in a%%b the node ends where b starts.
    escaped->SetEndTextPosition(CurrentToken().StartPosition());
    return true;
  }
  if (next == K::tkEOF) {
    ReportError(E::EmptyVariableReference);
    return false;
  }
  return MatchReference(parent, start, 1, K::tkPercent, E::ExpectedPercent);
}

bool TOrvenelParser::MatchDollarExpression(const NodePtr& parent, TTextPosition start) {
  const K next = GetLexer().PeekNextID();
  if (next == K::tkDollar) {
    // "$$(" stands for "$("; "$$" without the parenthesis stays text.
    AdvanceToNext();
    // The second "$" is the current token now, so the peek looks at what follows the pair.
    if (GetLexer().PeekNextID() == K::tkOpenParenthesis) {
      auto escaped = MakeNode<TEscapedNode>(start, "$(");
      AdvanceToNext();
      AdvanceToNext();
      AddChild(parent, escaped);
      escaped->SetEndTextPosition(CurrentToken().StartPosition());
    } else {
      // Stepping past the pair leaves a third "$" to be read afresh: $$$(A) is the text $$
      // followed by the reference $(A).
      AdvanceToNext();
    }
    return true;
  }
  // A "$" that opens nothing is text, and the parse goes on behind it.
  if (next != K::tkOpenParenthesis) {
    AdvanceToNext();
    return true;
  }
  // Two opening tokens have to be skipped here, "$" and "(".
  return MatchReference(parent, start, 2, K::tkCloseParenthesis, E::ExpectedCloseParenthesis);
}

// Shared frame of both reference forms: checks the depth, skips the opener, matches the inside and
// consumes the terminator. Start is the opener's position, so the node's range includes it.
bool TOrvenelParser::MatchReference(const NodePtr& parent, TTextPosition start, int openingTokens,
                                    TTokenKind terminator, TOrvenelParserErrorType unclosed) {
  // Arguments can hold references that hold arguments again, each level adding stack frames; the
  // limit bounds that recursion. It is checked before the level is counted, so depth_ does not go
  // above kMaxNestingDepth.
  if (depth_ >= kMaxNestingDepth) {
    ReportError(E::NestingTooDeep);
    return false;
  }
  for (int i = 0; i < openingTokens; ++i) AdvanceToNext();
  bool matched;
  {
    // In %A.SubString(%B%)% resolving B would replace the object reached through A; the saved
    // state is back when this block ends, before the outer call is read further.
    NestedScope scope(resolver_.get(), depth_);
    matched = MatchExpression(parent, start, terminator);
  }
  if (!matched) return false;
  if (AdvanceToNextIf(terminator)) return true;
  ReportError(unclosed);
  return false;
}

// Looks at the first name and picks the kind of reference. The node is added to its parent before
// its parts are matched, so a reference that fails halfway still stands in the tree.
bool TOrvenelParser::MatchExpression(const NodePtr& parent, TTextPosition start, TTokenKind terminator) {
  bool expand = true;
  if (CurrentToken().IsTokenKind(K::tkExclamation)) {
    expand = false;
    AdvanceToNext();
  }
  if (!CurrentToken().IsTokenKind(K::tkText)) return ReportAndRecover(E::UnknownVariableOrObject, terminator);

  if (resolver_) resolver_->Reset();
  // The hint is a guess from the next token: a dot suggests a namespace, the terminator a plain
  // variable. Anything else, such as the "(" in ProgramFiles(x86), gives no guess. Resolve
  // replaces it with what the name turned out to be.
  N hint = N::Unknown;
  const K next = GetLexer().PeekNextID();
  if (next == K::tkDot)
    hint = N::VariableNamespace;
  else if (next == terminator)
    hint = N::VariableName;
  IDescriptorPtr descriptor;
  // An unknown first word is no error yet: it may begin a longer name with parentheses or dots,
  // which the variable branch goes on to try.
  if (resolver_ && !Resolve(CurrentToken().Text(), hint, descriptor)) hint = N::VariableName;

  switch (hint) {
    case N::ObjectName: {
      auto node = MakeNode<TObjectExpressionNode>(start);
      AddChild(parent, node);
      const bool matched = MatchObjectExpression(node, terminator, std::move(descriptor));
      // The terminator is still the current token, so the range runs through the closing sign.
      if (matched) node->SetEndTextPosition(CurrentToken().EndPosition());
      return matched;
    }
    case N::VariableNamespace: {
      auto node = MakeNode<TVariableExpressionNode>(start);
      node->SetExpandExpression(expand);
      AddChild(parent, node);
      auto nameSpace = MakeNode<TNamespaceNode>(CurrentToken().StartPosition(), CurrentToken().ToString());
      nameSpace->SetEndTextPosition(CurrentToken().EndPosition());
      AddChild(node, nameSpace);
      const bool matched = MatchVariableNamespaceExpression(node, terminator);
      if (matched) node->SetEndTextPosition(CurrentToken().EndPosition());
      return matched;
    }
    case N::VariableName: {
      auto node = MakeNode<TVariableExpressionNode>(start);
      node->SetExpandExpression(expand);
      AddChild(parent, node);
      const bool matched = MatchVariableExpression(node, terminator, std::move(descriptor));
      // Taken after the match, because the descriptor changes when the name grows beyond its first
      // word.
      if (matched && node->GetDescriptor()) TakeVariableOf(*node, node->GetDescriptor());
      node->SetEndTextPosition(CurrentToken().EndPosition());
      return matched;
    }
    default:
      // Nothing is consumed here, so the name is still the current token and MatchReference
      // reports the reference as unclosed.
      return true;
  }
}

// Entered on the namespace's name, which the caller has already put into the node. Errors found
// here also mark the node as invalid.
bool TOrvenelParser::MatchVariableNamespaceExpression(const VariableNodePtr& node, TTokenKind terminator) {
  const auto fail = [&](E error) {
    ReportError(error);
    node->SetIsInvalid(true);
    return RecoverFromError(terminator);
  };
  if (!AdvanceToNextIf(K::tkText)) return fail(E::UnknownNameSpaceOrObject);
  if (!AdvanceToNextIf(K::tkDot)) return fail(E::ExpectedPeriod);
  if (!CurrentToken().IsTokenKind(K::tkText)) return fail(E::UnknownVariableOrObject);
  N hint = N::VariableName;
  IDescriptorPtr descriptor;
  // The resolver still holds the namespace found by MatchExpression, so this name is looked up in
  // it.
  if (Resolve(CurrentToken().Text(), hint, descriptor)) {
    if (IVariableDescriptor* variableDescriptor = AsVariableDescriptor(descriptor)) {
      auto variable = variableDescriptor->Variable();
      // Environment variables read through a namespace give the text they were defined with.
      if (variable && variable->GetVariableScope() == TVariableScope::vtEnvironment)
        variableDescriptor->SetUseDefault(true);
      node->SetVariable(std::move(variable));
    }
  }
  // An empty descriptor may be passed on: MatchVariableExpression then looks the name up itself,
  // with any parentheses included.
  return MatchVariableExpression(node, terminator, std::move(descriptor));
}

// Reads the whole variable name, then its members if a dot follows. The descriptor passed in
// belongs to the first word and is kept if the name ends there.
bool TOrvenelParser::MatchVariableExpression(const VariableNodePtr& node, TTokenKind terminator,
                                             IDescriptorPtr descriptor) {
  const Token& first = CurrentToken();
  auto nameNode = MakeNode<TVariableNameNode>(first.StartPosition(), first.ToString());
  AddChild(node, nameNode);
  node->SetDescriptor(descriptor);
  nameNode->SetEndTextPosition(first.EndPosition());
  std::string name = first.ToString();
  if (!AdvanceToNextIf(K::tkText)) return ReportAndRecover(E::UnknownVariableOrObject, terminator);

  // Names such as ProgramFiles(x86) run on through text and balanced parentheses.
  int depth = 0;
  bool extended = false;
  for (;;) {
    const Token& token = CurrentToken();
    // At depth 0 a ")" closes nothing within the name: it ends a $( reference and is an error in a
    // % one.
    if (token.IsTokenKind(K::tkCloseParenthesis) && depth == 0) {
      if (terminator == K::tkCloseParenthesis) break;
      nameNode->SetName(name);
      return ReportAndRecover(E::ExpectedPeriodOrClosingToken, terminator, ClosingText(terminator));
    }
    if (!token.IsTokenKind(K::tkText) && !token.IsTokenKind(K::tkOpenParenthesis) &&
        !token.IsTokenKind(K::tkCloseParenthesis))
      break;
    // The descriptor found for the first word does not stand for the longer name, so it is dropped
    // and the full name is resolved below.
    if (!extended) {
      descriptor.reset();
      extended = true;
    }
    // In $(ProgramFiles(x86)) the depth is 1 after the inner "(" and 0 again after its ")", so the
    // last ")" is met at depth 0 and ends the reference.
    if (token.IsTokenKind(K::tkOpenParenthesis)) ++depth;
    if (token.IsTokenKind(K::tkCloseParenthesis)) --depth;
    name += token.Text();
    nameNode->SetEndTextPosition(token.EndPosition());
    AdvanceToNext();
  }
  if (extended) nameNode->SetName(name);

  bool resolved = true;
  if (extended || !descriptor) {
    N hint = N::VariableName;
    resolved = Resolve(name, hint, descriptor);
    node->SetDescriptor(descriptor);
  }
  // Taken even when the name is unknown, since the words before and after the dot may together
  // name a variable.
  if (CurrentToken().IsTokenKind(K::tkDot))
    return MatchNamespacedVariableExpression(name, resolved, terminator, node, nameNode);
  if (CurrentToken().IsTokenKind(terminator)) {
    if (resolved) return true;
    // Given the name's own range, because the current token is already the terminator.
    ReportError(E::UnknownVariableOrObject, nameNode->GetStartTextPosition(), CurrentToken().StartPosition(), name,
                {});
    return RecoverFromError(terminator);
  }
  return ReportAndRecover(E::ExpectedPeriodOrClosingToken, terminator, ClosingText(terminator));
}

// Members after a variable: functions and plain members of its value, or, when nothing
// answers to the member, a variable whose name holds dots.
bool TOrvenelParser::MatchNamespacedVariableExpression(const std::string& name, bool resolved, TTokenKind terminator,
                                                       const VariableNodePtr& node,
                                                       const std::shared_ptr<TVariableNameNode>& nameNode) {
  if (!AdvanceToNextIf(K::tkDot)) return ReportAndRecover(E::ExpectedPeriod, terminator);
  // Grows by every word and dot read, but not by call arguments, so it can be tried as a dotted
  // variable name at each word.
  std::string fullName = name + ".";
  if (!CurrentToken().IsTokenKind(K::tkText)) return ReportAndRecover(E::UnknownProperty, terminator);
  // Tells whether the last word was found. If it was not, there is no object to ask for a member,
  // and the next word is tried as part of the dotted name alone.
  bool previous = resolved;
  for (;;) {
    const Token& token = CurrentToken();
    fullName += token.Text();
    if (token.IsTokenKind(K::tkText)) {
      bool found = false;
      N hint = N::FunctionExpression;
      IDescriptorPtr descriptor;
      if (previous) {
        found = Resolve(token.Text(), hint, descriptor);
        found = found && (hint == N::FunctionExpression || hint == N::ObjectProperty);
      }
      // The name gets longer with each word, so without this bound a long chain of unknown words
      // would cost time that grows with the square of its length. Members are still asked for
      // beyond it.
      if (!found && fullName.size() <= kMaxDottedNameLength) {
        hint = N::VariableName;
        found = Resolve(fullName, hint, descriptor) && hint == N::VariableName;
      }
      if (found && hint == N::FunctionExpression) {
        auto function = MakeNode<TFunctionExpressionNode>(token.StartPosition(), token.ToString());
        function->SetDescriptor(descriptor);
        function->SetEndTextPosition(token.EndPosition());
        AddChild(node, function);
        AdvanceToNext();
        if (!MatchCall(function)) return false;
      } else if (found && hint == N::ObjectProperty) {
        auto property = MakeNode<TObjectPropertyNode>(token.StartPosition());
        property->SetDescriptor(descriptor);
        property->SetEndTextPosition(token.EndPosition());
        AddChild(node, property);
        AdvanceToNext();
      } else if (found) {
        // The words so far name one variable, so the name node and descriptor found for a shorter
        // name are replaced.
        nameNode->SetName(fullName);
        nameNode->SetEndTextPosition(token.EndPosition());
        node->SetDescriptor(descriptor);
        TakeVariableOf(*node, descriptor);
        AdvanceToNext();
      } else {
        // Not reported yet: if just A.B.C is a variable, A.B fails here and the next word
        // completes the name.
        AdvanceToNext();
      }
      previous = found;
    } else if (token.IsTokenKind(K::tkDot)) {
      AdvanceToNext();
      // The terminator is let through, so a trailing dot as in %A.Trim.% is accepted when Trim was
      // found.
      if (!CurrentToken().IsTokenKind(K::tkText) && !CurrentToken().IsTokenKind(terminator)) {
        ReportAndRecover(E::ExpectedText, terminator);
        return false;
      }
    } else if (!token.IsTokenKind(terminator)) {
      ReportAndRecover(E::ExpectedPeriodOrClosingToken, terminator, ClosingText(terminator));
      return false;
    }
    if (CurrentToken().IsTokenKind(terminator)) {
      // Judged by the last word: an unknown word in the middle does no harm once a longer dotted
      // name has been found.
      if (previous) return true;
      ReportError(E::UnknownVariableOrObject, nameNode->GetStartTextPosition(), CurrentToken().StartPosition(),
                  fullName, {});
      return RecoverFromError(terminator);
    }
  }
}

// MatchExpression has already resolved the object's name, so it is recorded here without another
// lookup. An object without members is a complete reference.
bool TOrvenelParser::MatchObjectExpression(const std::shared_ptr<TObjectExpressionNode>& node, TTokenKind terminator,
                                           IDescriptorPtr descriptor) {
  const Token& first = CurrentToken();
  auto nameNode = MakeNode<TObjectNameNode>(first.StartPosition(), first.ToString());
  nameNode->SetDescriptor(std::move(descriptor));
  nameNode->SetEndTextPosition(first.EndPosition());
  AddChild(node, nameNode);
  AdvanceToNextIf(K::tkText);
  if (!CurrentToken().IsTokenKind(terminator) && !CurrentToken().IsTokenKind(K::tkDot))
    return ReportAndRecover(E::ExpectedPeriodOrClosingToken, terminator, ClosingText(terminator));
  if (CurrentToken().IsTokenKind(terminator)) return true;
  AdvanceToNextIf(K::tkDot);
  if (CurrentToken().IsTokenKind(K::tkText)) return MatchPropertiesAndFunctions(node, terminator);
  // Unlike the dots further on, the one right after the object's name must be followed by a
  // member.
  return ReportAndRecover(E::UnknownProperty, terminator);
}

// Entered on the first member's name. Each successful Resolve makes the member found the object
// that the next name is asked of, which is how a chain such as %A.B.C% moves along.
bool TOrvenelParser::MatchPropertiesAndFunctions(const std::shared_ptr<TObjectExpressionNode>& node,
                                                 TTokenKind terminator) {
  for (;;) {
    const Token& token = CurrentToken();
    if (token.IsTokenKind(K::tkText)) {
      // A member is asked of the object reached so far first, so that a member named like a
      // top-level object is still found.
      const K next = GetLexer().PeekNextID();
      // The bracket is just a hint: Resolve sets what the member really is, so a function written
      // without arguments still becomes a function node.
      N hint = next == K::tkOpenBracket || next == K::tkOpenParenthesis ? N::FunctionExpression : N::ObjectProperty;
      IDescriptorPtr descriptor;
      if (!Resolve(token.Text(), hint, descriptor)) return ReportAndRecover(E::UnknownProperty, terminator);
      if (hint == N::ObjectProperty) {
        auto property = MakeNode<TObjectPropertyNode>(token.StartPosition());
        property->SetDescriptor(std::move(descriptor));
        property->SetEndTextPosition(token.EndPosition());
        AddChild(node, property);
        AdvanceToNext();
      } else if (hint == N::FunctionExpression) {
        auto function = MakeNode<TFunctionExpressionNode>(token.StartPosition(), token.ToString());
        function->SetDescriptor(std::move(descriptor));
        function->SetEndTextPosition(token.EndPosition());
        AddChild(node, function);
        AdvanceToNext();
        if (!MatchCall(function)) return false;
      } else {
        // The name exists but is no member, for example a variable or a top-level object, and
        // cannot follow a dot here.
        return ReportAndRecover(E::UnknownProperty, terminator);
      }
    }
    // The dot between members is consumed, while the terminator stays for MatchReference.
    if (!AdvanceToNextIf(K::tkDot) && !CurrentToken().IsTokenKind(terminator))
      return ReportAndRecover(E::ExpectedPeriod, terminator);
    if (CurrentToken().IsTokenKind(terminator)) return true;
  }
}

// A function member may be written without arguments; "[...]" and "(...)" pass them.
bool TOrvenelParser::MatchCall(const std::shared_ptr<TFunctionExpressionNode>& function) {
  if (CurrentToken().IsTokenKind(K::tkOpenBracket)) return MatchFunctionExpression(function, K::tkCloseBracket);
  if (CurrentToken().IsTokenKind(K::tkOpenParenthesis))
    return MatchFunctionExpression(function, K::tkCloseParenthesis);
  return true;
}

bool TOrvenelParser::MatchFunctionExpression(const std::shared_ptr<TFunctionExpressionNode>& function,
                                             TTokenKind closer) {
  AdvanceToNext();  // the opener
  if (!MatchFunctionExpressionParameters(function, closer)) return false;
  // The parameters also end quietly at the end of the text, so a missing closer is noticed here.
  if (CurrentToken().IsTokenKind(closer)) {
    function->SetEndTextPosition(CurrentToken().EndPosition());
    AdvanceToNext();
    return true;
  }
  return ReportAndRecover(E::ExpectedClosingToken, closer, closer == K::tkCloseBracket ? "]" : ")");
}

// Entered behind the opener; leaves the closer as the current token. F() gives no parameters,
// while F(,a) gives two, the first without children.
bool TOrvenelParser::MatchFunctionExpressionParameters(const std::shared_ptr<TFunctionExpressionNode>& function,
                                                       TTokenKind closer) {
  EatAnyWhiteSpace();
  for (;;) {
    if (CurrentToken().IsTokenKind(closer) || CurrentToken().IsTokenKind(K::tkEOF)) return true;
    EatAnyWhiteSpace();
    auto parameter = MakeNode<TParameterNode>(CurrentToken().StartPosition());
    if (!MatchParameter(parameter, closer, K::tkComma)) return false;
    parameter->SetEndTextPosition(PrevToken().EndPosition());
    // Added once complete, so an argument that failed to match is not in the tree.
    AddChild(function, parameter);
    EatAnyWhiteSpace();
    if (AdvanceToNextIf(K::tkComma)) continue;
    // MatchParameter stops at a blank, so in F(a b) the b is met here and reported; an argument
    // with blanks needs quotes.
    if (!CurrentToken().IsTokenKind(closer)) return ReportAndRecover(E::ExpectedCommaOrCloseParen, closer);
  }
}

// Collects adjoining parts into one argument: ab"c d"%X% becomes two literals and a variable
// reference below the same node. The token that ends the argument is left for the caller.
bool TOrvenelParser::MatchParameter(const NodePtr& parameter, TTokenKind closer, TTokenKind comma) {
  for (;;) {
    const Token& token = CurrentToken();
    if (token.IsTokenKind(comma) || token.IsTokenKind(closer) || token.IsTokenKind(K::tkWhiteSpace) ||
        token.IsTokenKind(K::tkEOF))
      return true;
    switch (token.TokenKind()) {
      case K::tkText:
        MatchLiteralExpression(parameter);
        break;
      case K::tkSingleQuote:
      case K::tkDoubleQuote:
        if (!MatchQuotedTextExpression(parameter, token.TokenKind(), closer)) return false;
        break;
      case K::tkPercent:
        if (!MatchPercentExpression(parameter, token.StartPosition())) return false;
        break;
      case K::tkDollar:
        if (!MatchDollarExpression(parameter, token.StartPosition())) return false;
        break;
      default:
        // Other tokens, such as a dot or an opening parenthesis, have to be quoted to be part of
        // an argument.
        ReportAndRecover(E::UnknownVariableOrObject, closer);
        return false;
    }
  }
}

void TOrvenelParser::MatchLiteralExpression(const NodePtr& parameter) {
  auto literal = MakeNode<TLiteralNode>(CurrentToken().StartPosition(), CurrentToken().ToString());
  literal->SetEndTextPosition(CurrentToken().EndPosition());
  AddChild(parameter, literal);
  AdvanceToNext();
}

// A backslash takes the next quote or backslash literally; an unclosed quote at the very end of
// the text is accepted.
bool TOrvenelParser::MatchQuotedTextExpression(const NodePtr& parameter, TTokenKind quote, TTokenKind closer) {
  const TTextPosition start = CurrentToken().StartPosition();
  AdvanceToNext();
  std::string text;
  while (!CurrentToken().IsTokenKind(quote) && !CurrentToken().IsTokenKind(K::tkEOF)) {
    if (CurrentToken().IsTokenKind(K::tkEscape)) {
      const K next = GetLexer().PeekNextID();
      // The backslash works just before the quote in use or another backslash; before anything
      // else it is an error.
      if (next != quote && next != K::tkEscape) return ReportAndRecover(E::UnexpectedEscape, closer);
      AdvanceToNext();
    } else if (CurrentToken().IsTokenKind(K::tkLineEnd)) {
      return ReportAndRecover(E::UnexpectedLineEnding, closer);
    }
    // Whatever token comes is taken as text, so "%A%" in quotes is no reference. For "a\"b" the
    // backslash was skipped above and its quote is added here without being tested as the closing
    // one, giving a"b.
    text += CurrentToken().Text();
    AdvanceToNext();
  }
  // A plain literal, because TQuotedTextNode removes every quote character and would lose the
  // escaped ones.
  auto literal = MakeNode<TLiteralNode>(start, std::move(text));
  literal->SetEndTextPosition(CurrentToken().EndPosition());
  AddChild(parameter, literal);
  AdvanceToNextIf(quote);
  return true;
}

// Line ends are not blanks, so a line break between arguments is refused by MatchParameter.
void TOrvenelParser::EatAnyWhiteSpace() {
  while (AdvanceToNextIf(K::tkWhiteSpace)) {
  }
}

bool TOrvenelParser::RecoverFromError(TTokenKind terminator) {
  while (!GetLexer().IsAtEnd()) {
    const K next = GetLexer().PeekNextID();
    if (next == terminator || next == K::tkEOF) break;
    AdvanceToNext();
  }
  // True lets the callers carry on from here; false makes them unwind and ends the parse.
  return CurrentToken().IsTokenKind(terminator) || CurrentToken().IsTokenKind(K::tkEOF);
}

bool TOrvenelParser::ReportAndRecover(TOrvenelParserErrorType errorType, TTokenKind terminator,
                                      const std::string& extra) {
  // Reported before skipping, since recovery moves on from the token at which the match failed.
  ReportError(errorType, extra);
  return RecoverFromError(terminator);
}

// Without a sink the nodes stay below the root and the whole tree goes to parseData. With one, the
// root is emptied after each top-level reference, so the tree does not grow with the text.
void TOrvenelParser::HandOverTopLevelNodes() {
  if (!sink_ || sourceNode_->GetChildNodeCount() == 0) return;
  // The sink may parse other texts on other parsers; this one's nodes are taken off first.
  std::vector<TOrvenelNodePtr> nodes(sourceNode_->GetChildNodes().begin(), sourceNode_->GetChildNodes().end());
  sourceNode_->GetChildNodes().Clear();
  // The local vector keeps the nodes alive during the calls; a sink must not rely on the reference
  // it gets after it returns.
  for (const auto& child : nodes) {
    if (const auto* node = dynamic_cast<const TOrvenelASTNodeBase*>(child.get())) sink_(*node);
  }
}

bool TOrvenelParser::Resolve(std::string_view name, TOrvenelASTNodeType& hint, IDescriptorPtr& descriptor) {
  // Emptied first, so that a caller without a resolver does not go on with a descriptor from an
  // earlier lookup. The hint then stays as the caller set it.
  descriptor.reset();
  if (!resolver_) return false;
  return resolver_->Resolve(name, antiRecursion_, hint, descriptor);
}

}  // namespace quillon
