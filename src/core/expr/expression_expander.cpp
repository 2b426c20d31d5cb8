/*
 * Expands a text by the cheapest route that can answer it. The public overloads that expand differ
 * in mode, options, guard and the outputs they ask for, and all of them end in Run. Run hands back
 * a text without references as it is, then tries TryExpandPlainText, and builds a resolver and an
 * engine only when that gives no answer. Nothing is kept here between calls: an expansion and
 * those nested in it share only the recursion guard, passed as an argument.
 * RegisterExpressionExpander installs the callback through which namespaces reach these same
 * functions.
 */
#include "core/expr/expression_expander.h"

#include <utility>

#include "core/base/exception.h"
#include "core/contracts/project_interface.h"
#include "core/expr/expression_engine.h"
#include "core/expr/orvenel_resolver.h"
#include "core/expr/plain_text_expansion.h"
#include "core/expr/reference_marks.h"
#include "core/expr/root_descriptor_factory.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/expansion_hook.h"

namespace quillon {

namespace {

// Current and Masked both read the variables' present values, Masked with secrets replaced;
// Defaults takes the default texts. Run turns the mode into the mask flag and the choice of engine
// call.
enum class Mode { Current, Defaults, Masked };

// The guard, the options and both output pointers may be empty. Without options both reference
// forms count as enabled.
std::string Run(Mode mode, const std::shared_ptr<IExpressionEngineOptions>& options,
                const std::shared_ptr<IKWProject>& project, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                const std::string& value, const TAntiRecursionPtr& antiRecursion, bool raiseExceptions,
                bool* settled = nullptr, TPlainTextRecord* record = nullptr) {
  // Reset before anything can raise, so a caller whose expansion fails finds settled false and an
  // empty record, not the results of an earlier call.
  if (settled) *settled = false;
  if (record) record->Clear();
  if (value.empty() || !MayHoldReferences(value)) {
    // Settled, yet the record stays empty: no variable was read, so there is nothing to match
    // later.
    if (settled) *settled = true;
    return value;
  }
  const bool mask = mode == Mode::Masked;
  // TryExpandPlainText is told neither the options nor that defaults are wanted, so it may answer
  // only when both forms are enabled and the mode is not Defaults. With "$(...)" ignored, for
  // example, the text goes to the engine and settled stays false.
  const bool bothForms = !options || (!options->GetIgnoreDollarExpressions() && !options->GetIgnorePercentExpressions());
  if (bothForms && mode != Mode::Defaults && nameSpace) {
    std::string expanded;
    bool masked = false;
    if (TryExpandPlainText(value, *nameSpace, antiRecursion, mask, expanded, &masked, record)) {
      // A masked secret makes this text differ from the unmasked expansion, so it cannot count as
      // settled.
      if (settled) *settled = !masked;
      return expanded;
    }
  }
  // The caller's guard is reused because it knows which variables are already being expanded; a
  // new one in a nested call would lose that and miss a cycle.
  const TAntiRecursionPtr guard = antiRecursion ? antiRecursion : TVariableAntiRecursion::Create();
  // The root object is made by a callback, so a text that names only variables does not pay for
  // it. The lambda holds its own reference to the project for as long as the resolver keeps it.
  auto resolver = std::make_shared<TOrvenelResolver>(
      nameSpace, TOrvenelResolver::TLazyRoot{[project] { return TRootDescriptorFactory::For_Runtime(project); }},
      mask);
  auto engine = std::make_shared<TExpressionEngine>(options, resolver, nameSpace, nullptr, guard, mask);
  const IDescriptorPtr result = mode == Mode::Defaults ? engine->ExpandExpressionDefaults(value, guard, raiseExceptions)
                                                       : engine->ExpandExpression(value, guard, raiseExceptions);
  if (!result) return {};
  // A single reference's descriptor is read only now, and an object's value may fail to read:
  // that is a failure of the expansion like any other.
  try {
    return result->ToString();
  } catch (const std::exception& e) {
    if (raiseExceptions) throw EInvalidExpressionException(e.what());
    return {};
  }
}

// Called before Run, so a missing namespace raises even for an empty text and even when
// raiseExceptions is false.
void NeedNamespace(const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  if (!nameSpace) throw EAssertionFailed("Need a variable namespace");
}

// The engine's form of the expander's options; none without options.
std::shared_ptr<IExpressionEngineOptions> EngineOptionsOf(const std::shared_ptr<IExpressionExpanderOptions>& options) {
  // Null stays null, which Run reads as both forms enabled. Otherwise the flags are copied, so the
  // engine works on its own options object.
  if (!options) return nullptr;
  auto engineOptions = std::make_shared<TExpressionEngineOptions>();
  engineOptions->SetIgnoreDollarExpressions(options->GetIgnoreDollarExpressions());
  engineOptions->SetIgnorePercentExpressions(options->GetIgnorePercentExpressions());
  return engineOptions;
}

}  // namespace

std::string TExpressionExpander::ExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                  const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                  const std::string& value, const TAntiRecursionPtr& antiRecursion,
                                                  bool raiseExceptions) {
  NeedNamespace(variableNamespace);
  return Run(Mode::Current, nullptr, project, variableNamespace, value, antiRecursion, raiseExceptions);
}

std::string TExpressionExpander::ExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                  const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                  const std::string& value, bool raiseExceptions) {
  // The empty guard makes Run start a new one. Code that is itself part of an expansion must use
  // the overload with a guard instead.
  return ExpandExpression(project, variableNamespace, value, nullptr, raiseExceptions);
}

std::string TExpressionExpander::ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                                         const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                         const std::string& value,
                                                         const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) {
  // There is no namespace check in this mode: an empty namespace goes on to the resolver and the
  // engine.
  return Run(Mode::Defaults, nullptr, project, variableNamespace, value, antiRecursion, raiseExceptions);
}

std::string TExpressionExpander::ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                                         const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                         const std::string& value, bool raiseExceptions) {
  return ExpandExpressionDefault(project, variableNamespace, value, nullptr, raiseExceptions);
}

std::string TExpressionExpander::SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                      const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                      const std::string& value,
                                                      const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) {
  NeedNamespace(variableNamespace);
  return Run(Mode::Masked, nullptr, project, variableNamespace, value, antiRecursion, raiseExceptions);
}

std::string TExpressionExpander::SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                      const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                      const std::string& value, bool raiseExceptions) {
  // Two overloads take five arguments here. nullptr converts implicitly to the guard pointer but
  // not to bool, so this picks the one with the guard and not the one with settled.
  return SafeExpandExpression(project, variableNamespace, value, nullptr, raiseExceptions);
}

// Takes no guard, so it suits outermost calls only. When this raises, settled is already false.
std::string TExpressionExpander::SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                      const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                      const std::string& value, bool raiseExceptions,
                                                      bool& settled, TPlainTextRecord* record) {
  NeedNamespace(variableNamespace);
  return Run(Mode::Masked, nullptr, project, variableNamespace, value, nullptr, raiseExceptions, &settled, record);
}

std::string TExpressionExpander::ExpandExpressionWithOptions(
    const std::shared_ptr<IExpressionExpanderOptions>& options, const std::shared_ptr<IKWProject>& project,
    const std::shared_ptr<IVariableNameSpace>& variableNamespace, const std::string& value, bool raiseExceptions) {
  NeedNamespace(variableNamespace);
  // The options object is translated anew for each call, so a flag changed between two calls takes
  // effect in the second.
  return Run(Mode::Current, EngineOptionsOf(options), project, variableNamespace, value, nullptr, raiseExceptions);
}

std::string TExpressionExpander::SafeExpandExpressionWithOptions(
    const std::shared_ptr<IExpressionExpanderOptions>& options, const std::shared_ptr<IKWProject>& project,
    const std::shared_ptr<IVariableNameSpace>& variableNamespace, const std::string& value, bool raiseExceptions) {
  NeedNamespace(variableNamespace);
  return Run(Mode::Masked, EngineOptionsOf(options), project, variableNamespace, value, nullptr, raiseExceptions);
}

std::shared_ptr<IExpressionExpanderOptions> TExpressionExpander::CreateOptions() {
  return std::make_shared<TExpressionExpanderOptions>();
}

void RegisterExpressionExpander() {
  SetNamespaceExpansionHook([](bool useDefault, const std::shared_ptr<IInterface>& project,
                               const std::shared_ptr<IVariableNameSpace>& nameSpace,
                               const TAntiRecursionPtr& antiRecursion, const std::string& value,
                               bool raiseExceptions) {
    const auto kwProject = Supports<IKWProject>(project);
    // The guard is handed on unchanged, which lets a variable whose text leads back to itself be
    // noticed across nested expansions.
    return useDefault ? TExpressionExpander::ExpandExpressionDefault(kwProject, nameSpace, value, antiRecursion,
                                                                     raiseExceptions)
                      : TExpressionExpander::ExpandExpression(kwProject, nameSpace, value, antiRecursion,
                                                              raiseExceptions);
  });
}

}  // namespace quillon
