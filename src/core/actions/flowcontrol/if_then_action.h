// "If .. Then": compares one or more terms (left value, operator, right value), joined by
// "and" or "or", and runs its children only when the combined result is true.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/flowcontrol/if_terms.h"
#include "core/base/string_list.h"

namespace quillon {

class TKWIfThenAction : public TKWAction, public IDecisionAction {
  QUILLON_ACTION(TKWIfThenAction, TKWAction)

 public:
  TKWIfThenAction();

  static std::string GetActionName() { return "If .. Then"; }
  TKWActionType GetActionType() override { return atIfThenAction; }
  int32_t GetHelpTopicID() override { return 2900; }
  std::string GetQuickHelpFilename() override { return "IfThenAction.html"; }

  // ---- The terms: three parallel lists, term i being (left i, operator i, right i).
  std::string GetLHSStorageString() const { return lhs_.Text(); }
  void SetLHSStorageString(const std::string& value) { lhs_.SetText(value); }
  std::string GetRHSStorageString() const { return rhs_.Text(); }
  void SetRHSStorageString(const std::string& value) { rhs_.SetText(value); }
  std::string GetOperatorsStorageString() const { return operators_.Text(); }
  void SetOperatorsStorageString(const std::string& value) { operators_.SetText(value); }
  const TStringList& GetLHSValues() const { return lhs_; }
  const TStringList& GetRHSValues() const { return rhs_; }

  // Term 0.
  TKWIfOperator GetOperator() const {
    return operators_.Count() > 0 ? IfOperatorFromText(operators_[0]) : coEqual;
  }
  void SetIfOperator(TKWIfOperator value) { SetOperators(0, value); }
  std::string GetValue1() const { return lhs_.Count() > 0 ? lhs_[0] : std::string(); }
  void SetValue1(const std::string& value);
  std::string GetValue2() const { return rhs_.Count() > 0 ? rhs_[0] : std::string(); }
  void SetValue2(const std::string& value);

  TKWIfTermJoiner GetTermJoiner() const { return termJoiner_; }
  void SetTermJoiner(TKWIfTermJoiner value) { termJoiner_ = value; }
  bool GetShortCircuitEvaluation() const { return shortCircuit_; }
  void SetShortCircuitEvaluation(bool value) { shortCircuit_ = value; }
  bool GetResultInLogTitle() const { return resultInLogTitle_; }
  void SetResultInLogTitle(bool value) { resultInLogTitle_ = value; }

  // The largest of the three lengths; pads the shorter lists ("=" and empty lines) first.
  int32_t GetTermCount();
  TKWIfOperator GetOperators(int32_t index);
  void SetOperators(int32_t index, TKWIfOperator value);
  void DeleteTerm(int32_t index);
  static std::string GetOperatorString(TKWIfOperator value) { return IfOperatorText(value); }
  static TKWIfOperator GetOperatorFromString(const std::string& text) { return IfOperatorFromText(text); }
  // Two date-time variables named alone by the unexpanded texts compare as dates; false when
  // the rule does not apply.
  bool TryVariableComparison(const std::string& left, const std::string& right, TKWIfOperator op, bool& result,
                             TKWIfComparisonType& kind);

  bool TestResult() override { return testResult_; }
  std::string GetFormattedDescription() override;
  void GetHiddenProperties(TStringList& list) override;
  // The result belongs to a run: an Else after an If that a later run skips must not read it.
  void ResetBuildStatus() override;

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  // Expands, compares and logs term index; false (logged) when the term cannot be evaluated.
  bool EvaluateTerm(int32_t index, bool& result);
  // What the log shows of an expanded value: passwords masked, long values cut.
  std::string ShownValue(const std::string& text, const std::string& expanded);

  TStringList lhs_;
  TStringList rhs_;
  TStringList operators_;
  TKWIfTermJoiner termJoiner_ = jwOr;
  bool shortCircuit_ = true;
  bool resultInLogTitle_ = true;
  bool testResult_ = false;
  std::vector<TIfPatternCache> patterns_;
};

// If .. Then, Else and If Prev Action Failed, in this order.
void RegisterIfThenActions();

}  // namespace quillon
