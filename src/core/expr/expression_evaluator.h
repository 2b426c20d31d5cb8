// Turns the syntax tree of one parsed text into values: the literal text between references
// as it stands, and for each reference the descriptor of what it names, variables read (and
// their texts expanded in turn) as the engine's mode says.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/descriptor.h"
#include "core/expr/orvenel_ast.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

// One level of variable texts expanded in turn, held while one variable's text expands. Each
// level takes stack; a chain of variables made by mistake or on purpose must fail with a
// message, not overflow it.
class TVariableNestingLevel {
 public:
  // Raises Exception naming the variable when no more levels are allowed on this thread.
  explicit TVariableNestingLevel(const IVariable& variable);
  ~TVariableNestingLevel();
  TVariableNestingLevel(const TVariableNestingLevel&) = delete;
  TVariableNestingLevel& operator=(const TVariableNestingLevel&) = delete;

  // Whether one more level may open on this thread.
  static bool Allowed() noexcept;
};

// Lives for one evaluation; holds no state of its own beyond what it was given.
class TOrvenelEvaluator {
 public:
  // expander reads and expands variable texts in turn (the engine's callback); defaults takes
  // every variable by its default text; maskPasswords gives "*****" for every variable that
  // holds a secret. Each read of such a variable is noted on the guard.
  TOrvenelEvaluator(TVariableExpanderFunc expander, std::shared_ptr<IVariableNameSpace> nameSpace,
                    TAntiRecursionPtr antiRecursion, bool defaults, bool maskPasswords);

  // The pieces of text in order. A reference marked invalid keeps its own text; one without an
  // end swallows the rest of the text. Raises what reading a variable raises, and Exception for
  // an argument or object expression that ends in something without a value.
  std::vector<IDescriptorPtr> Evaluate(const TOrvenelNodePtr& source, std::string_view text) const;

  // The value of variable: integers, numbers and date-times as their descriptors (as text when
  // the variable has a format), Booleans, passwords masked or as text, and texts expanded in
  // turn unless expand is false (the "!" form). A text variable that is reached again while its
  // own text is being expanded raises EVariableRecursionException.
  IDescriptorPtr VariableValue(IVariable& variable, bool useDefault, bool expand) const;
  // The same, giving a text value as text: empty with text filled for texts, passwords and
  // empty variants, the descriptor for numbers, date-times and Booleans.
  IDescriptorPtr VariableValue(IVariable& variable, bool useDefault, bool expand, std::string& text) const;
  // For a text variable (or password), what VariableValue reads before expanding it: "*****"
  // for a secret when masking (masked set: nothing is expanded then), else its value. False for
  // any other variable or when reading fails, having read nothing the caller can see but a
  // secret noted on the guard (VariableValue notes it again). The guard may be empty.
  static bool TryReadPlainText(IVariable& variable, bool maskPasswords, const TAntiRecursionPtr& antiRecursion,
                               std::string& text, bool& masked);
  // The same for a variable held by the caller: the text itself is read as the thread last
  // read it while the variable tells that nothing it reads has changed since.
  static bool TryReadPlainText(const std::shared_ptr<IVariable>& variable, bool maskPasswords,
                               const TAntiRecursionPtr& antiRecursion, std::string& text, bool& masked);
  // The value of a reference that is a plain name which the resolver answered with descriptor:
  // the variable's value when it is a variable's descriptor, else the name as text.
  IDescriptorPtr NamedVariableValue(const IDescriptorPtr& descriptor, std::string_view name, bool expand) const;

 private:
  friend class TOrvenelTextBuilder;

  // The value of a reference or escape at the top of a text; empty for any other node.
  IDescriptorPtr ValueOfTopLevelNode(const TOrvenelASTNodeBase& node) const;
  IDescriptorPtr ValueOfVariableExpression(const TVariableExpressionNode& node) const;
  IDescriptorPtr ValueOfObjectExpression(const TObjectExpressionNode& node) const;
  IDescriptorPtr ValueOfParameter(const TParameterNode& node) const;
  // The value of a node's last child; empty when it has none of the types listed.
  IDescriptorPtr ValueOfLastChild(const TOrvenelASTNodeBase& node, const TVariableExpressionNode* owner) const;
  void ApplyParameters(const TOrvenelASTNodeBase& node) const;
  std::string ExpandText(IVariable& variable, bool defaults) const;

  TVariableExpanderFunc expander_;
  std::shared_ptr<IVariableNameSpace> nameSpace_;
  TAntiRecursionPtr antiRecursion_;
  bool defaults_;
  bool maskPasswords_;
};

// The pieces of one text, made from its top-level nodes one after the other, as Evaluate makes
// them. With joinAtOnce, pieces are joined into one text from the second on as they come, so a
// text with millions of references holds its result and no piece objects; a single piece stays
// as it is (the descriptor of a text that is one reference is read by the caller).
class TOrvenelTextBuilder {
 public:
  // text must outlive the builder.
  TOrvenelTextBuilder(const TOrvenelEvaluator& evaluator, std::string_view text, bool joinAtOnce);

  // The next top-level node, in the order of the text.
  void Add(const TOrvenelASTNodeBase& node);
  // The pieces, the text after the last node included; with joinAtOnce at most one.
  std::vector<IDescriptorPtr> Finish();

 private:
  void Literal(int from, int to);
  void Put(IDescriptorPtr piece);

  const TOrvenelEvaluator& evaluator_;
  std::string_view text_;
  bool joinAtOnce_;
  // Offsets count bytes from 1; the end of the text is just after its last byte.
  int after_;
  int placed_ = 1;
  std::vector<IDescriptorPtr> pieces_;
  bool joining_ = false;
  std::string joined_;
};

}  // namespace quillon
