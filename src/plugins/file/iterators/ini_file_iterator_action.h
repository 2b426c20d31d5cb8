// "Ini File Iterator": one pass per section of an ini file, or per name/value entry of one
// section, written into variables of the user's choosing rather than one loop variable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/base_iterator.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

// Decides what one item is: a section name, or an entry of the section in SectionName. The
// variables that must be set and those that are written depend on it.
QUILLON_ENUM(TIniIteratorMode, iiSections, iiValues)

class TIniFileIterator : public TKWBaseIterator {
  QUILLON_ACTION(TIniFileIterator, TKWBaseIterator)

 public:
  TIniFileIterator();

  static std::string GetActionName() { return "Ini File Iterator"; }

  std::string GetIniFilename() const { return iniFilename_; }
  void SetIniFilename(const std::string& value) { iniFilename_ = value; }
  TIniIteratorMode GetIteratorMode() const { return iteratorMode_; }
  void SetIteratorMode(TIniIteratorMode value) { iteratorMode_ = value; }
  std::string GetSectionsVar() const { return sectionsVar_; }
  void SetSectionsVar(const std::string& value) { sectionsVar_ = value; }
  std::string GetSectionName() const { return sectionName_; }
  void SetSectionName(const std::string& value) { sectionName_ = value; }
  std::string GetNameVariable() const { return nameVariable_; }
  void SetNameVariable(const std::string& value) { nameVariable_ = value; }
  std::string GetValueVariable() const { return valueVariable_; }
  void SetValueVariable(const std::string& value) { valueVariable_ = value; }
  // Counts the items read at the last start; zero before the first one.
  int32_t GetItemCount() const { return int32_t(items_.size()); }
  // Counts from 1, while items_ is indexed from 0.
  int32_t GetItemIndex() const { return GetCurrentIteration(); }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\IniFileIterator.html"; }
  int32_t GetHelpTopicID() override { return 3330; }

  // Sets the variables of the current pass and returns an empty value, so calling it is not a mere
  // read.
  TVariant GetCurrentValue() override;
  bool BeforeFirstIteration() override;

 private:
  void ReadItems(const std::string& fileName);

  // Kept as typed and expanded at each start, so a variable in it may name another file on the
  // next run.
  std::string iniFilename_;
  TIniIteratorMode iteratorMode_ = iiSections;
  std::string sectionsVar_;
  // An expression too, used only with iiValues.
  std::string sectionName_;
  // With iiValues one of these two may be empty, but not both.
  std::string nameVariable_;
  std::string valueVariable_;
  // Entries are kept whole, and split into name and value only when their pass comes.
  std::vector<std::string> items_;
};

}  // namespace quillon
