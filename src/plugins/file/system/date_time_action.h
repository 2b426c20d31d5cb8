// "Get DateTime": now, a fixed moment, a variable's value or now in UTC, moved by an amount of
// a unit, formatted (or kept as a date-time) into a variable.
#pragma once

#include <string>

#include "core/actions/base_action.h"
#include "core/base/datetime.h"
#include "core/base/format_settings.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM_CLASS(TDateSource, UseCurrent, UseSpecified, UseInputVariable, UseUTC)
QUILLON_ENUM_CLASS(TManipulationType, Add, Subtract)
QUILLON_ENUM_CLASS(TManipulationUnit, Seconds, Minutes, Hours, Days, Weeks, Months, Years)

// The format with every colon and slash made a quoted literal, so the settings' separators
// never replace them.
std::string ForceDateSeparators(std::string format);

// value moved by amount units; months and years keep the day, clipped to the target month.
TDateTime ManipulateDateTime(TDateTime value, int64_t amount, TManipulationUnit unit);

class TDateTimeAction : public TKWAction {
  QUILLON_ACTION(TDateTimeAction, TKWAction)

 public:
  TDateTimeAction();

  static std::string GetActionName() { return "Get DateTime"; }
  static std::string GetCopyRight();

  // The settings the formats use; the fixed defaults unless a test gives others.
  void SetFormatSettings(const FormatSettings& settings) { settings_ = settings; }

  std::string GetFormattedDescription() override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\GetDateTime.html"; }
  int32_t GetHelpTopicID() override { return 1560; }

 protected:
  bool Execute() override;

 private:
  bool UseNow() const { return dateSource_ == TDateSource::UseCurrent; }
  void SetUseNow(bool value) { dateSource_ = value ? TDateSource::UseCurrent : TDateSource::UseSpecified; }
  // Each answers false after logging why.
  bool OutputVariable(std::string& name);
  bool Format(std::string& format);
  bool SourceValue(TDateTime& value);
  bool Manipulate(TDateTime& value);
  bool Store(const std::string& name, const std::string& format, TDateTime value);

  std::string dateFormat_ = "ddMMyyyy";
  TDateSource dateSource_ = TDateSource::UseCurrent;
  TDateTime theDate_;
  std::string variable_;
  bool forceSeparators_ = false;
  std::string inputVariable_;
  TManipulationType manipulationType_ = TManipulationType::Add;
  TManipulationUnit manipulationUnit_ = TManipulationUnit::Seconds;
  std::string manipulationValue_;
  FormatSettings settings_;
};

}  // namespace quillon
