// Date-times in expressions: the parts of the date and time, conversion between local time and
// UTC, and Format with a date-time pattern.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/datetime.h"
#include "core/expr/base_descriptor.h"

namespace quillon {

class IDateTimeDescriptor : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7DD3EB27-80F1-4CFC-9EF1-B0D88E2C36C9}";
  virtual TDateTime DateTimeValue() const = 0;
};

// Type "datetime". Day, Month, Year, Hour, Minute and Second are float descriptors; ToUTC reads
// the value as local time of the process's time zone (TZ), a time that falls in both standard
// and daylight time counting as standard time; ToLocal reads it as UTC. Format without
// arguments gives the default date-and-time text, with one the value in that pattern. Text
// forms use the engine's fixed FormatSettings.
class TDateTimeDescriptor : public TBaseDescriptor, public virtual IDateTimeDescriptor {
 public:
  explicit TDateTimeDescriptor(TDateTime value) : value_(value) {}
  TDateTime DateTimeValue() const override { return value_; }
  std::string GetObjectTypeName() const override { return "datetime"; }
  std::vector<std::string> GetMemberNames() const override;
  TValue GetValue() const override { return TValue::FromDate(value_); }
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TDateTimeDescriptor"; }

 private:
  TDateTime value_;
};

}  // namespace quillon
