// The expression engine of one expansion: parses a property text, evaluates its references to
// descriptors and returns one descriptor for the whole text, with the parse errors as one
// message. Variables' texts re-enter it through its expansion callback.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/exception.h"
#include "core/base/weak_referenced_object.h"
#include "core/expr/descriptor.h"
#include "core/expr/object_type_resolver.h"
#include "core/expr/reference_form_options.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

class TOrvenelEvaluator;
class TOrvenelParser;
class TReferenceOutline;

// A text that cannot be expanded; the message is the engine's error text.
QUILLON_DECLARE_EXCEPTION(EInvalidExpressionException, Exception);

// Which reference forms the engine's parser reads as plain text.
class IExpressionEngineOptions : public virtual IReferenceFormOptions {
 public:
  static constexpr std::string_view IID = "{4BFAC233-9D56-4781-8ECF-5CC22B2C77CC}";
};

class TExpressionEngineOptions : public TReferenceFormOptions<IExpressionEngineOptions> {};

class IExpressionEngine : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8B4E6D22-9856-4C8D-96C0-3C86024FCC43}";

  // True with the text's descriptor when the text expanded without errors. After parse errors:
  // false, the errors' descriptions joined with "|", and the best-effort descriptor. After an
  // exception while evaluating: false, its message, and no descriptor. Never raises for either.
  virtual bool TryExpand(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                         IDescriptorPtr& descriptor, std::string& errorMessage) = 0;
  // The same, reading every variable from its default text.
  virtual bool TryExpandDefaults(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                 IDescriptorPtr& descriptor, std::string& errorMessage) = 0;
  // TryExpand that raises EInvalidExpressionException with the error text on failure when asked.
  virtual IDescriptorPtr ExpandExpression(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                          bool throwIfNotParsable) = 0;
  virtual IDescriptorPtr ExpandExpressionDefaults(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                                  bool throwIfNotParsable) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const = 0;
  virtual void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  // Saves the parser and continues with a fresh one, so a nested expansion never disturbs the
  // parse in progress; PopState returns to the saved one.
  virtual void PushState() = 0;
  virtual void PopState() = 0;
};

// One thread, one expansion (and the nested ones its variables cause). Create with make_shared.
class TExpressionEngine : public TWeakReferencedObject, public IExpressionEngine {
 public:
  // options may be empty (both forms read); maskPasswordVars gives "*****" for passwords.
  TExpressionEngine(const std::shared_ptr<IExpressionEngineOptions>& options, IObjectTypeResolverPtr resolver,
                    std::shared_ptr<IVariableNameSpace> nameSpace, std::shared_ptr<IRootDescriptor> rootDescriptor,
                    TAntiRecursionPtr antiRecursion, bool maskPasswordVars);
  ~TExpressionEngine() override;

  bool TryExpand(const std::string& text, const TAntiRecursionPtr& antiRecursion, IDescriptorPtr& descriptor,
                 std::string& errorMessage) override;
  bool TryExpandDefaults(const std::string& text, const TAntiRecursionPtr& antiRecursion, IDescriptorPtr& descriptor,
                         std::string& errorMessage) override;
  IDescriptorPtr ExpandExpression(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                  bool throwIfNotParsable) override;
  IDescriptorPtr ExpandExpressionDefaults(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                                          bool throwIfNotParsable) override;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const override { return nameSpace_; }
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) override { nameSpace_ = nameSpace; }
  void PushState() override;
  void PopState() override;

  // The pieces of the text (none for the empty text, the one piece when there is one, else one
  // text of them all) and the joined parse errors; raises what evaluating raises.
  void GetDescriptorsIn(const std::string& text, const TAntiRecursionPtr& antiRecursion,
                        std::vector<IDescriptorPtr>& list, std::string& errorMessage);
  // The variable's value, its text expanded in turn. A variable reached again while it is being
  // expanded here gives the one it overrides in the namespace chain, or the empty text.
  IDescriptorPtr ExpandVariable(const std::shared_ptr<IVariable>& variable, const TAntiRecursionPtr& antiRecursion);
  // The expansion callback that variables read through: expands value with this engine's
  // namespace (the one passed is not used), on a fresh parser; the empty text without result.
  std::string Expand(bool defaults, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                     const TAntiRecursionPtr& antiRecursion, const std::string& value, bool raiseExceptions);
  // Expand as a callback bound to this engine, valid while the engine lives.
  TVariableExpanderFunc ExpanderFunc();

 private:
  std::unique_ptr<TOrvenelParser> NewParser(bool withOptions) const;
  // The parser of the current level, made when first needed.
  TOrvenelParser& Parser();
  // Whether the current level's parser reads both reference forms.
  bool ReadsBothForms() const { return !parserStack_.empty() || (!ignoreDollar_ && !ignorePercent_); }
  // The pieces of a text whose references are plain names, each resolved and evaluated in
  // turn as the parser would; false, having counted nothing, as soon as a name is not a
  // variable's, for the parser to read the text and report it.
  bool ExpandPlainText(const TReferenceOutline& outline, const std::string& text, const TOrvenelEvaluator& evaluator,
                       std::vector<IDescriptorPtr>& list);
  bool ResolvePlainName(std::string_view name, IDescriptorPtr& descriptor);
  const TAntiRecursionPtr& Guard(const TAntiRecursionPtr& given) const { return given ? given : antiRecursion_; }

  bool ignoreDollar_ = false;
  bool ignorePercent_ = false;
  IObjectTypeResolverPtr resolver_;
  // Empty until a text needs the parser; a level pushed may hold none.
  std::unique_ptr<TOrvenelParser> parser_;
  std::vector<std::unique_ptr<TOrvenelParser>> parserStack_;
  std::shared_ptr<IRootDescriptor> rootDescriptor_;
  std::shared_ptr<IVariableNameSpace> nameSpace_;
  std::vector<std::shared_ptr<IVariable>> expandedVariables_;
  bool defaults_ = false;
  TAntiRecursionPtr antiRecursion_;
  bool maskPasswordVars_;
};

}  // namespace quillon
