/*
 * Reads the section names of an ini file, or the entries of one section, before the loop and
 * writes one of them into variables on each pass. BeforeFirstIteration checks the settings,
 * expands the file name, has ReadItems fill items_ and sets the iteration count. GetCurrentValue
 * then does its work as a side effect: it sets the variables and returns an empty value. items_
 * remains after the loop until the next start clears it.
 */
#include "plugins/file/iterators/ini_file_iterator_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/path_text.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TIniFileIterator) {
  ActionSummary(c, "Runs its children once for each section, or each value of a section, of an ini file.");
  using T = TIniFileIterator;
  // No loop variable: the entries go to the variables below.
  c.Property("KWVariable", &T::GetKWVariable, [](T& a, const std::string& v) { a.SetKWVariable(v); })
      .Stored(false)
      .TypeName("TVariableName");
  c.Property("IniFilename", &T::GetIniFilename, &T::SetIniFilename);
  c.Property("IteratorMode", &T::GetIteratorMode, &T::SetIteratorMode);
  c.Property("SectionsVar", &T::GetSectionsVar, &T::SetSectionsVar).TypeName("TVariableName");
  c.Property("SectionName", &T::GetSectionName, &T::SetSectionName);
  c.Property("NameVariable", &T::GetNameVariable, &T::SetNameVariable).TypeName("TVariableName");
  c.Property("ValueVariable", &T::GetValueVariable, &T::SetValueVariable).TypeName("TVariableName");
  c.Property("ItemCount", &T::GetItemCount);
  c.Property("ItemIndex", &T::GetItemIndex);
  c.Method("Reset", &T::Reset);
}

// The loop variable is not used here, so the base is told that it may be left unset.
TIniFileIterator::TIniFileIterator() { SetVariableNotCompulsory(true); }

std::string TIniFileIterator::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + iniFilename_ + " ]";
}

// Goes on after a failed check, so that the errors are reported together.
bool TIniFileIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = TKWBaseIterator::Validate(error);
  if (iniFilename_.empty()) {
    error->AddError("Inifile", "An INI file has not been set", nullptr);
    valid = false;
  }
  // Sections need their one variable; for values either the name or the value variable is enough,
  // and the other is skipped when a pass writes.
  if (iteratorMode_ == iiSections && sectionsVar_.empty()) {
    error->AddError("Sections Variable", "The Sections Variable has not been set", nullptr);
    valid = false;
  } else if (iteratorMode_ == iiValues && nameVariable_.empty() && valueVariable_.empty()) {
    error->AddError("Variable", "Both Name variable and Values variable has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TIniFileIterator::GetHiddenProperties(TStringList& list) {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("ItemCount");
  list.Add("ItemIndex");
  list.Add("KWVariable");
}

TVariant TIniFileIterator::GetCurrentValue() {
  const int32_t index = GetCurrentIteration() - 1;
  // Leaves before any variable is set, so they keep what they held.
  if (index < 0 || index >= GetItemCount()) return {};
  const std::string& item = items_[std::size_t(index)];
  try {
    if (iteratorMode_ == iiSections) {
      SetVariable(sectionsVar_, TVariant(item));
    } else {
      // Splits at the first "=" only: "key=a=b" gives the name "key" and the value "a=b". Without
      // one, the name is the whole item and the value is empty.
      const std::size_t equals = item.find('=');
      if (!nameVariable_.empty()) SetVariable(nameVariable_, TVariant(item.substr(0, equals)));
      if (!valueVariable_.empty()) {
        SetVariable(valueVariable_, TVariant(equals == std::string::npos ? std::string() : item.substr(equals + 1)));
      }
    }
  } catch (const std::exception& e) {
    throw EIteratorException("Error Setting Variable: " + ExceptionMessage(e));
  }
  return {};
}

bool TIniFileIterator::BeforeFirstIteration() {
  // Repeats the checks of Validate, so that a loop can't start with nowhere to put its items even
  // if Validate was not called.
  if (iteratorMode_ == iiSections && sectionsVar_.empty()) throw EIteratorException("Sections Variable not set");
  if (iteratorMode_ == iiValues && nameVariable_.empty() && valueVariable_.empty()) {
    throw EIteratorException("Name and Value variables not set");
  }
  std::string fileName;
  // A file name that can't be expanded ends the start with false; later failures throw instead.
  if (!TryExpandExpression("Ini File", iniFilename_, fileName, true)) return false;
  try {
    SendMessage("Searching for items...", TStatusTag::Information);
    // ReadItems appends, so the items of an earlier run must go first.
    items_.clear();
    ReadItems(path_text::ToSlashes(fileName));
    SendMessage("Found " + std::to_string(items_.size()) + " Items", TStatusTag::Information);
    SetIterationCount(GetItemCount());
  } catch (const std::exception& e) {
    throw EIteratorException("Error while searching for items : " + ExceptionMessage(e));
  }
  return true;
}

void TIniFileIterator::ReadItems(const std::string& fileName) {
  TQuillonIniFile ini(fileName);
  TStringList lines;
  if (iteratorMode_ == iiSections) {
    ini.ReadSections(lines);
  } else {
    std::string section;
    // Expanded only in values mode, so the section name plays no part when sections are listed.
    // ReadItems returns nothing, so a failure is thrown, and the handler in BeforeFirstIteration
    // adds its prefix.
    if (!TryExpandExpression("Section Name", sectionName_, section, true)) {
      throw EIteratorException("Failed to populate list from Ini file.");
    }
    ini.ReadSectionValues(section, lines);
  }
  for (int i = 0; i < lines.Count(); ++i) items_.push_back(lines[i]);
}

}  // namespace quillon
