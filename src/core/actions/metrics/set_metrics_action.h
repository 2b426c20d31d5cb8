// Set Metrics: sends the metrics listed one per line as "category|metric|value|type" (type 0
// an integer, 1 a text, any other number nothing) through the run context.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/string_list.h"

namespace quillon {

class TKWSetMetricsAction : public TKWAction {
  QUILLON_ACTION(TKWSetMetricsAction, TKWAction)

 public:
  static std::string GetActionName() { return "Set Metrics"; }
  std::string GetFormattedDescription() override;
  void GetHiddenProperties(TStringList& list) override;

  TStringList MetricsList;

 protected:
  bool Execute() override;
};

// Registers the action type in the category "Misc".
void RegisterSetMetricsAction();
// The standard metrics table, then the action type; start-up calls it after the core actions.
void RegisterMetricsAndSetMetricsAction();

}  // namespace quillon
