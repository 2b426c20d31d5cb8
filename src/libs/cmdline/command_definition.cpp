/*
 * Keeps the options of one command in two lists, positional and named, beside a lookup by name
 * that shares the same option objects. AddOption decides which list an option joins; name queries
 * use the lookup alone, while enumeration copies both lists and sorts the copy. The three
 * containers have to change together, which is why Clear empties them all.
 */
#include "libs/cmdline/command_definition.h"

#include <algorithm>

namespace quillon::cmdline {

TCommandDefImpl::TCommandDefImpl(std::string name, std::string alias, std::string description,
                                 std::string helpText, std::string usage, bool visible, bool isDefault)
    : name_(std::move(name)),
      alias_(std::move(alias)),
      description_(std::move(description)),
      helpText_(std::move(helpText)),
      usage_(std::move(usage)),
      visible_(visible),
      isDefault_(isDefault) {}

void TCommandDefImpl::GetAllRegisteredOptions(OptionList& list) const {
  list.insert(list.end(), unnamedOptions_.begin(), unnamedOptions_.end());
  list.insert(list.end(), registeredOptions_.begin(), registeredOptions_.end());
}

void TCommandDefImpl::AddOption(std::shared_ptr<IOptionDefinition> option) {
  // Positional options skip the lookup, so TryGetOption and HasOption never find them.
  if (option->GetIsUnnamed()) {
    unnamedOptions_.push_back(std::move(option));
    return;
  }
  // Registering "output"/"o" and then "optimize"/"o" makes "o" lead to the second option, while
  // "output" still leads to the first and both stay listed.
  optionsLookup_.insert_or_assign(LowerAscii(option->GetLongName()), option);
  if (!option->GetShortName().empty()) optionsLookup_.insert_or_assign(LowerAscii(option->GetShortName()), option);
  // The pointer is moved only here, because the lookup entries above still needed it.
  registeredOptions_.push_back(std::move(option));
}

bool TCommandDefImpl::TryGetOption(std::string_view name, std::shared_ptr<IOptionDefinition>& option) const {
  auto found = optionsLookup_.find(name);
  if (found == optionsLookup_.end()) return false;
  // Written only on a hit; after a miss the caller's pointer keeps its former value.
  option = found->second;
  return true;
}

bool TCommandDefImpl::HasOption(std::string_view name) const { return optionsLookup_.contains(name); }

void TCommandDefImpl::Clear() {
  optionsLookup_.clear();
  unnamedOptions_.clear();
  registeredOptions_.clear();
}

void TCommandDefImpl::EmumerateCommandOptions(const OptionNamesProc& proc) const {
  for (const auto& option : SortedOptions(*this))
    proc(option->GetLongName(), option->GetShortName(), option->GetHelpText());
}

void TCommandDefImpl::EmumerateCommandOptions(const OptionProc& proc) const {
  for (const auto& option : SortedOptions(*this)) proc(option);
}

OptionList SortedOptions(const ICommandDefinition& command) {
  OptionList options;
  command.GetAllRegisteredOptions(options);
  // Stability matters: positional options all compare equal by their empty long name, and only a
  // stable sort keeps them in registration order.
  std::stable_sort(options.begin(), options.end(), [](const auto& a, const auto& b) {
    return CompareText(a->GetLongName(), b->GetLongName()) < 0;
  });
  return options;
}

}  // namespace quillon::cmdline
