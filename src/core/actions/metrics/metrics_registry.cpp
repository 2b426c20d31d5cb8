/*
 * Keeps metric names grouped by category, in registration order, and offers them to scripts as
 * constants. Both registering methods go through AddCategory, which finds or creates the category,
 * and lookups go through FindCategory. Names are compared without regard to case, so the spelling
 * registered first is the one kept and listed.
 */
#include "core/actions/metrics/metrics_registry.h"

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

// The pointer reaches into categories_, so it holds only until another category is added, which
// may move the elements.
TKWMetricsRegistry::TCategory* TKWMetricsRegistry::FindCategory(std::string_view name) {
  for (TCategory& category : categories_) {
    if (SameText(category.name, name)) return &category;
  }
  return nullptr;
}

const TKWMetricsRegistry::TCategory* TKWMetricsRegistry::FindCategory(std::string_view name) const {
  return const_cast<TKWMetricsRegistry*>(this)->FindCategory(name);
}

TKWMetricsRegistry::TCategory& TKWMetricsRegistry::AddCategory(const std::string& category) {
  if (TCategory* known = FindCategory(category)) return *known;
  categories_.push_back({category, {}});
  // Reached only for a new category. "Help_Compilers" gives the constant mcHelpCompilers, whose
  // value keeps the underscore.
  TDispatchWrapperRegistry::RegisterConstant("mc" + StripUnderscores(category), TVariant(category));
  return categories_.back();
}

void TKWMetricsRegistry::RegisterCategory(const std::string& category) { AddCategory(category); }

void TKWMetricsRegistry::RegisterMetric(const std::string& category, const std::string& metric,
                                        TKWMetricsValueType valueType) {
  TCategory& owner = AddCategory(category);
  bool known = false;
  // A metric known already keeps its first value type; registering it again with another type does
  // not change the entry.
  for (const TMetric& m : owner.metrics) known = known || SameText(m.name, metric);
  if (!known) owner.metrics.push_back({metric, valueType});
  TDispatchWrapperRegistry::RegisterConstant("mn" + StripUnderscores(metric), TVariant(metric));
}

// valueType is written only on success, so on false the caller's variable is as it was.
bool TKWMetricsRegistry::TryGetValueType(const std::string& category, const std::string& metric,
                                         TKWMetricsValueType& valueType) const {
  const TCategory* owner = FindCategory(category);
  if (!owner) return false;
  for (const TMetric& m : owner->metrics) {
    if (SameText(m.name, metric)) {
      valueType = m.valueType;
      return true;
    }
  }
  return false;
}

bool TKWMetricsRegistry::IsMetricRegistered(const std::string& category, const std::string& metric) {
  TKWMetricsValueType ignored;
  return TryGetValueType(category, metric, ignored);
}

void TKWMetricsRegistry::GetCategories(TStringList& list) {
  list.Clear();
  for (const TCategory& category : categories_) list.Add(category.name);
}

void TKWMetricsRegistry::GetMetrics(const std::string& category, TStringList& list, bool readable) {
  const TCategory* owner = FindCategory(category);
  if (!owner) return;
  list.Clear();
  for (const TMetric& m : owner->metrics) list.Add(readable ? StripUnderscores(m.name) : m.name);
}

std::string TKWMetricsRegistry::StripUnderscores(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c != '_') out += c;
  }
  return out;
}

// Puts back what StripUnderscores drops when each word starts with a capital: "BuildVersion" gives
// "Build_Version". Only the letter itself is tested, not its neighbours, so each capital in a run
// gets its own underscore and "URL" gives "U_R_L".
std::string TKWMetricsRegistry::ToMetricName(const std::string& name) {
  std::string out;
  // Room for four underscores without growing; more than that still fit, as the string grows by
  // itself.
  out.reserve(name.size() + 4);
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += '_';
    out += name[i];
  }
  return out;
}

std::shared_ptr<IKWMetricsRegistry> KWMetricsRegistry() {
  static const std::shared_ptr<IKWMetricsRegistry> registry = std::make_shared<TKWMetricsRegistry>();
  return registry;
}

}  // namespace quillon
