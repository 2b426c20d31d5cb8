// The one entry point that turns a text with variable and object references into its expanded
// text, against a namespace chain and the project's objects as they are at that moment.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/expr/reference_form_options.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

class IKWProject;
struct TPlainTextRecord;

class IExpressionExpanderOptions : public virtual IReferenceFormOptions {
 public:
  static constexpr std::string_view IID = "{38BDD785-EAD2-46C6-838F-DBE1CE080BDA}";
};

class TExpressionExpanderOptions : public TReferenceFormOptions<IExpressionExpanderOptions> {};

// Stateless; every call builds its own root object (once it names an object), resolver and
// engine, so it sees the project's objects and the namespace chain as they are. The project
// may be empty.
//
// A text that cannot be expanded raises EInvalidExpressionException with the engine's error
// text when raiseExceptions is set (nothing of the variables' own exception classes reaches
// the caller); otherwise it gives the best-effort text after parse errors and the empty text
// after a failure while evaluating. An empty text gives the empty text, and a text without
// "%" and "$" itself, without anything being built.
class TExpressionExpander {
 public:
  TExpressionExpander() = delete;

  // With the current values of the variables. Raises EAssertionFailed "Need a variable
  // namespace" without a namespace. Without a guard, a new one.
  static std::string ExpandExpression(const std::shared_ptr<IKWProject>& project,
                                      const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                      const std::string& value, const TAntiRecursionPtr& antiRecursion,
                                      bool raiseExceptions);
  static std::string ExpandExpression(const std::shared_ptr<IKWProject>& project,
                                      const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                      const std::string& value, bool raiseExceptions);
  // With the variables' default texts, expanded in turn, instead of their values.
  static std::string ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                             const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                             const std::string& value, const TAntiRecursionPtr& antiRecursion,
                                             bool raiseExceptions);
  static std::string ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                             const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                             const std::string& value, bool raiseExceptions);
  // For display: password variables come out as "*****".
  static std::string SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                          const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                          const std::string& value, const TAntiRecursionPtr& antiRecursion,
                                          bool raiseExceptions);
  static std::string SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                          const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                          const std::string& value, bool raiseExceptions);
  // settled: the text read only ordinary text variables, none of them a secret, without the
  // engine (no function, macro or object ran), or referred to nothing: expanding it again
  // unmasked, with the variables as they are, gives the same text and raises nothing. record,
  // when given, keeps a settled expansion that referred to something, for PlainTextReadsTheSame
  // to match later; it is cleared otherwise.
  static std::string SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                          const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                          const std::string& value, bool raiseExceptions, bool& settled,
                                          TPlainTextRecord* record = nullptr);
  // With a new guard, leaving the forms the options name ("$(...)", "%...%") as plain text.
  static std::string ExpandExpressionWithOptions(const std::shared_ptr<IExpressionExpanderOptions>& options,
                                                 const std::shared_ptr<IKWProject>& project,
                                                 const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                 const std::string& value, bool raiseExceptions);
  // The same for display: password variables come out as "*****".
  static std::string SafeExpandExpressionWithOptions(const std::shared_ptr<IExpressionExpanderOptions>& options,
                                                     const std::shared_ptr<IKWProject>& project,
                                                     const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                     const std::string& value, bool raiseExceptions);
  // Both flags false.
  static std::shared_ptr<IExpressionExpanderOptions> CreateOptions();
};

// Makes the expander the namespaces' expansion entry point: every variable's text expands
// against its own namespace and that namespace's project.
void RegisterExpressionExpander();

}  // namespace quillon
