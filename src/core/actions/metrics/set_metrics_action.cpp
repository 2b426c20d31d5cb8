/*
 * Sends a list of metric lines to the run's metrics, in order. Execute splits each line at its
 * bars, converts the category and metric names through the registry, expands the value and sends
 * it as text or as an integer by the line's type field. The first line that fails ends the action
 * with false, and those sent before it are not taken back.
 */
#include "core/actions/metrics/set_metrics_action.h"

#include <array>

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/metrics/metrics_constants.h"
#include "core/actions/metrics/metrics_registry.h"
#include "core/base/convert.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {
namespace {

// The numbers used in a line's fourth field. They agree with the order of TKWMetricsValueType, but
// nothing ties the two together, so a change to one needs the other checked.
constexpr int kIntegerMetric = 0;
constexpr int kTextMetric = 1;

// The four fields of a line; missing ones are empty. A field may hold blanks and commas.
std::array<std::string, 4> SplitMetricLine(const std::string& line) {
  std::array<std::string, 4> fields;
  std::size_t start = 0;
  // "Build|Count|5" gives "Build", "Count", "5" and an empty type. After a closing bar, start
  // equals the line's size, which substr accepts and answers with an empty field. Text after a
  // fourth bar is dropped.
  for (std::size_t i = 0; i < fields.size() && start <= line.size(); ++i) {
    const std::size_t bar = line.find('|', start);
    fields[i] = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWSetMetricsAction) {
  ActionSummary(c, "Sends the metrics listed, one a line as \"category|metric|value|type\", to the run's metrics.");
  c.SerializeAs("action.metrics.record");
  c.Property("MetricsList", &TKWSetMetricsAction::MetricsList);
}

void TKWSetMetricsAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("MetricsList");
}

std::string TKWSetMetricsAction::GetFormattedDescription() {
  std::string items;
  // One line reads "[Build - Count]", while two read "[(Build - Count),(Build - Time)]". The names
  // appear as written, without the underscores Execute adds.
  const bool grouped = MetricsList.Count() >= 2;
  for (int i = 0; i < MetricsList.Count(); ++i) {
    const auto fields = SplitMetricLine(MetricsList[i]);
    const std::string item = fields[0] + " - " + fields[1];
    if (i > 0) items += ",";
    items += grouped ? "(" + item + ")" : item;
  }
  return InternalGetActionName() + " [" + items + "]";
}

bool TKWSetMetricsAction::Execute() {
  if (MetricsList.Count() == 0) {
    SendMessage("No Metrics to set!", TStatusTag::Warning);
    // An empty list is only a warning; the action still succeeds.
    return true;
  }
  auto registry = KWMetricsRegistry();
  for (int i = 0; i < MetricsList.Count(); ++i) {
    const auto fields = SplitMetricLine(MetricsList[i]);
    const std::string category = registry->ToMetricName(fields[0]);
    const std::string metric = registry->ToMetricName(fields[1]);
    // A missing or non-numeric type counts as text, so "Build|Count|5" is sent as the string "5".
    const int type = StrToIntDef(fields[3], kTextMetric);
    std::string value;
    // Expanded before the type is looked at, so an integer metric may be given as an expression
    // and StrToInt sees its result.
    if (!TryExpandExpression("Value", fields[2], value, true)) return false;
    if (type == kTextMetric) {
      SendMetricString(category, metric, value, false);
    } else if (type == kIntegerMetric) {
      try {
        SendMetricInt(category, metric, StrToInt(value), false);
      } catch (const EConvertError& e) {
        // Shows the fields as the line has them, with the value unexpanded, so the line can be
        // found in the list.
        SendMessage("Error Sending Metric : " + fields[0] + "," + fields[1] + "," + fields[2], TStatusTag::Error);
        SendMessage(e.Message(), TStatusTag::Error);
        return false;
      }
    }
  }
  return true;
}

void RegisterSetMetricsAction() { RegisterEngineActionType<TKWSetMetricsAction>("Misc", "HCOMMENT"); }

void RegisterMetricsAndSetMetricsAction() {
  RegisterMetrics();
  RegisterSetMetricsAction();
}

}  // namespace quillon
