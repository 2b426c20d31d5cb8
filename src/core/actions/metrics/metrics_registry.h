// The process-wide registry of known metric categories and names, each name with its value
// type; registering one also offers scripts a constant that spells it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

class TStringList;

enum TKWMetricsValueType { vtInteger, vtString };

class IKWMetricsRegistry : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{07775061-2E5B-4742-81FD-89A209AEDE60}";
  // Adds an unknown category and registers the script constant "mc" + its name without "_".
  virtual void RegisterCategory(const std::string& category) = 0;
  // Adds what is missing; the constant "mn" + the metric without "_" is registered every time.
  virtual void RegisterMetric(const std::string& category, const std::string& metric,
                              TKWMetricsValueType valueType) = 0;
  virtual bool IsMetricRegistered(const std::string& category, const std::string& metric) = 0;
  virtual void GetCategories(TStringList& list) = 0;
  // Leaves the list alone for an unknown category; readable drops the underscores.
  virtual void GetMetrics(const std::string& category, TStringList& list, bool readable) = 0;
  virtual std::string StripUnderscores(const std::string& name) = 0;
  // "_" before every inner capital A to Z: "BuildStatus" becomes "Build_Status".
  virtual std::string ToMetricName(const std::string& name) = 0;
};

// Filled at start-up; it takes no lock, so registering from several threads at once is not
// supported.
class TKWMetricsRegistry : public IKWMetricsRegistry {
 public:
  void RegisterCategory(const std::string& category) override;
  void RegisterMetric(const std::string& category, const std::string& metric, TKWMetricsValueType valueType) override;
  bool IsMetricRegistered(const std::string& category, const std::string& metric) override;
  void GetCategories(TStringList& list) override;
  void GetMetrics(const std::string& category, TStringList& list, bool readable) override;
  std::string StripUnderscores(const std::string& name) override;
  std::string ToMetricName(const std::string& name) override;

  // The value type of a registered metric; false when it is not registered.
  bool TryGetValueType(const std::string& category, const std::string& metric, TKWMetricsValueType& valueType) const;

 private:
  struct TMetric {
    std::string name;
    TKWMetricsValueType valueType;
  };
  struct TCategory {
    std::string name;
    std::vector<TMetric> metrics;
  };

  TCategory* FindCategory(std::string_view name);
  const TCategory* FindCategory(std::string_view name) const;
  TCategory& AddCategory(const std::string& category);

  std::vector<TCategory> categories_;
};

// The one registry of the process, made on first use.
std::shared_ptr<IKWMetricsRegistry> KWMetricsRegistry();

}  // namespace quillon
