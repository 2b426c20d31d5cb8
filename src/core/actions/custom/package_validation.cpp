/*
 * Walks a package from the top down and appends a line for each problem to a list the caller owns.
 * ValidatePackageDef goes through the options, the shared pages and then the actions, and
 * ValidateActionDef descends into properties, events, pages and scripts. The checks keep no state
 * between calls and do not stop at the first problem, so one run gives the full list. Lines come
 * out in the order of the walk, and those of an action carry its name in front.
 */
#include "core/actions/custom/package_validation.h"

#include <cstdint>
#include <memory>
#include <set>

#include "core/actions/custom/user_package_def.h"
#include "core/base/interface.h"
#include "core/base/string_list.h"
#include "core/base/names.h"
#include "core/base/trim.h"

namespace quillon {

namespace {

// A name made only of spaces counts as blank here, unlike with a plain empty() test.
bool BlankAfterTrim(const std::string& text) { return TrimControlAndBlanks(text).empty(); }

// Names compare exactly here: two names that differ in letter case are two names. Each pair
// of equal names gives one line.
template <class TCount, class TName>
void ReportDuplicates(int32_t count, TCount&& nameAt, const std::string& prefix, TStringList& messages,
                      TName&& validateAt) {
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = nameAt(i);
    // Starting at i + 1 meets each pair once: three items all named A give the pairs 0-1, 0-2 and
    // 1-2, so three lines.
    for (int32_t j = i + 1; j < count; ++j) {
      if (nameAt(j) == name) messages.Add(prefix + name);
    }
    // Runs for each item, duplicate or not, so an item's own problems follow its duplicate lines
    // directly.
    validateAt(i);
  }
}

// Looks up each {name} in the format among the action's properties. In "Copy {Source} to {Dest",
// Source is looked up, then the brace at index 17 finds no partner and "Dest" is reported as
// unterminated.
void CheckDescriptionFormat(IKWUserActionDef& action, TStringList& messages) {
  const std::string format = action.GetDescriptionFormat();
  size_t position = 0;
  while (position < format.size()) {
    const size_t open = format.find('{', position);
    if (open == std::string::npos) return;
    // Stepping past the brace before any continue guarantees progress; otherwise find would return
    // the same brace for ever.
    position = open + 1;
    // Optional placeholders name a flag that is looked up when the description is made.
    if (position < format.size() && format[position] == '?') continue;
    // With a brace as the last character, position equals the size. Both find and substr accept
    // that, so the message is still added, with an empty rest.
    const size_t close = format.find('}', position);
    if (close == std::string::npos) {
      messages.Add("Unterminated property name in Format string : " + format.substr(position));
      return;
    }
    const std::string name = format.substr(position, close - position);
    position = close + 1;
    // A built-in placeholder, accepted whether or not the action has such a property.
    if (SameText(name, "Action Name")) continue;
    if (!action.FindProperty(name)) messages.Add("Property not found from format string : " + name);
  }
}

// An empty name gives only the first line and a single space only the second, since the blank test
// here does not trim.
void CheckNamedMember(const std::string& name, const std::string& kind, TStringList& messages) {
  if (name.empty()) messages.Add(kind + " name is blank");
  if (name.find(' ') != std::string::npos) messages.Add(kind + " names cannot contain spaces");
}

}  // namespace

void ValidatePropertyDef(IKWUserActionPropertyDef& property, TStringList& messages) {
  CheckNamedMember(property.GetName(), "Property", messages);
}

void ValidateEventDef(IKWUserActionEventDef& event, TStringList& messages) {
  CheckNamedMember(event.GetName(), "Event", messages);
}

void ValidatePropertyPageDef(IKWUserActionPropertyPageDef& page, const std::string& language, TStringList& messages) {
  if (page.GetIsSharedPageProxy()) return;
  std::string pageLanguage = language;
  // A page without a language of its own fails this cast and keeps the language the caller passed
  // in.
  if (auto* withScript = dynamic_cast<IKWUserPropPageWithScriptDef*>(&page)) pageLanguage = withScript->GetScriptLanguage();
  if (BlankAfterTrim(page.GetName())) messages.Add("Property Page name is blank");
  // Each of the three scripts may be absent, and their order here is the order of their messages.
  for (const auto& script : {page.GetReadDataScript(), page.GetWriteDataScript(), page.GetValidateScript()}) {
    if (script) script->Validate(messages, pageLanguage);
  }
  for (int32_t i = 0; i < page.GetControlEventCount(); ++i) {
    if (auto controlEvent = page.GetControlEvent(i)) controlEvent->Validate(messages, pageLanguage);
  }
}

void ValidateOptionsDef(IKWUserOptionsDef& options, TStringList& messages) {
  ReportDuplicates(
      options.GetOptionPageCount(), [&](int32_t i) { return options.GetOptionPage(i)->GetName(); },
      "Duplicate option page name: ", messages,
      [&](int32_t i) {
        auto page = options.GetOptionPage(i);
        ValidatePropertyPageDef(*page, page->GetScriptLanguage(), messages);
      });
  ReportDuplicates(
      options.GetPropertyCount(), [&](int32_t i) { return options.GetProperty(i)->GetName(); },
      "Duplicate option property name: ", messages,
      [&](int32_t i) { ValidatePropertyDef(*options.GetProperty(i), messages); });
  // Title, category and key name matter only when there are pages to show. The return comes after
  // both duplicate checks, so properties are still checked in options without pages.
  if (options.GetOptionPageCount() == 0) return;
  if (BlankAfterTrim(options.GetOptionTitle())) messages.Add("Options title is blank");
  if (BlankAfterTrim(options.GetCategory())) messages.Add("Options category is blank");
  if (BlankAfterTrim(options.GetOptionsKeyName())) messages.Add("Options Key Name is blank");
}

void ValidatePropertySetDef(IKWUserPropertySetDef& propertySet, TStringList& messages) {
  if (BlankAfterTrim(propertySet.GetTypeName())) messages.Add("PropertySet type name is blank");
  if (propertySet.GetID().empty()) messages.Add("PropertySet ID is blank");
  ReportDuplicates(
      propertySet.GetPropertyCount(), [&](int32_t i) { return propertySet.GetProperty(i)->GetName(); },
      "Duplicate property name: ", messages,
      [&](int32_t i) { ValidatePropertyDef(*propertySet.GetProperty(i), messages); });
}

void ValidateActionDef(IKWUserActionDef& action, TStringList& messages) {
  if (BlankAfterTrim(action.GetActionName())) messages.Add("Action name is blank");
  if (action.GetActionID().empty()) messages.Add("Action ID is blank");
  ReportDuplicates(
      action.GetPropertyCount(), [&](int32_t i) { return action.GetProperty(i)->GetName(); },
      "Duplicate property name: ", messages, [&](int32_t i) { ValidatePropertyDef(*action.GetProperty(i), messages); });
  ReportDuplicates(
      action.GetEventCount(), [&](int32_t i) { return action.GetEvent(i)->GetName(); }, "Duplicate event name: ",
      messages, [&](int32_t i) { ValidateEventDef(*action.GetEvent(i), messages); });
  // Either source of pages is fine alone; only a .NET action that names a factory class and also
  // holds pages of its own is reported.
  if (action.GetActionImplType() == atDotNet && !action.GetPropertyPageFactory().empty() &&
      action.GetPropertyPageCount() > 0) {
    messages.Add(
        "Property pages cannot be loaded from both a Property Page Factory Class and also from Loomcraft.");
  }
  CheckDescriptionFormat(action, messages);
  // Pages fall back to the user interface language, while the action's own scripts further down
  // are checked in its script language.
  const std::string uiLanguage = action.GetUIScriptLanguage();
  ReportDuplicates(
      action.GetPropertyPageCount(), [&](int32_t i) { return action.GetPropertyPage(i)->GetName(); },
      "Duplicate property page name: ", messages,
      [&](int32_t i) { ValidatePropertyPageDef(*action.GetPropertyPage(i), uiLanguage, messages); });
  const std::string language = action.GetScriptLanguage();
  for (int32_t i = 0; i < action.GetScriptCount(); ++i) {
    if (auto script = action.GetScript(i)) script->Validate(messages, language);
  }
}

void ValidatePackageDef(IKWUserActionPackageDef& package, TStringList& messages) {
  if (package.GetName().empty()) messages.Add("Package name is blank");
  // A package may have no options at all, which is no problem to report.
  if (auto options = package.GetOptions()) ValidateOptionsDef(*options, messages);
  ReportDuplicates(
      package.GetSharedPropertyPageCount(), [&](int32_t i) { return package.GetSharedPropertyPage(i)->GetName(); },
      "Duplicate shared property page name: ", messages,
      [&](int32_t i) {
        auto page = package.GetSharedPropertyPage(i);
        ValidatePropertyPageDef(*page, page->GetScriptLanguage(), messages);
      });
  // Holds lower-cased names, so "Copy" and "copy" clash here although ReportDuplicates would keep
  // them apart. Each later action that clashes gets one line: three equal names give two lines,
  // not three.
  std::set<std::string> serializeNames;
  for (int32_t i = 0; i < package.GetActionCount(); ++i) {
    auto action = package.GetAction(i);
    const std::string actionName = action->GetActionName();
    const std::string serializeAs = action->GetSerializeAs();
    // An empty name never enters the set, so two actions without one are each reported as empty
    // and not as clashing.
    if (serializeAs.empty()) {
      messages.Add(actionName + ": Serialize A cannot be empty");
    } else if (!serializeNames.insert(LowerAscii(serializeAs)).second) {
      messages.Add(actionName + ": Serialize as is not unique : " + serializeAs);
    }
    // A separate list for each action lets its lines be prefixed afterwards, as in "Copy: Action
    // ID is blank", without touching lines already in messages.
    TStringList own;
    ValidateActionDef(*action, own);
    for (int j = 0; j < own.Count(); ++j) messages.Add(actionName + ": " + own[j]);
  }
}

}  // namespace quillon
