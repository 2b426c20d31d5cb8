/*
 * Collects validation errors in one entry per reported action. SetActionList must run before the
 * entries of a list are added, because AddActionValidationError copies the list's ID and name into
 * the new entry. The caller then puts the messages into the returned entry with AddError.
 */
#include "core/project/validation_error_list.h"

#include <algorithm>

#include "core/actions/base_action.h"
#include "core/ioc/core_ioc.h"
#include "core/options/options_object.h"

namespace quillon {

TKWActionValidationError::TKWActionValidationError(std::string actionID, std::string actionDesc,
                                                   std::string actionListID, std::string actionListName,
                                                   int imageIndex)
    : FActionID(std::move(actionID)),
      FActionDesc(std::move(actionDesc)),
      FActionListID(std::move(actionListID)),
      FActionListName(std::move(actionListName)),
      FImageIndex(imageIndex) {}

// Adds one line to each of the two lists, so the same index fits both. "Path" and "is empty" give
// "Path=is empty", and without an options object an empty name fills the place.
void TKWActionValidationError::AddError(const std::string& propertyCaption, const std::string& message,
                                        const std::shared_ptr<IInterface>& optionsObject) {
  FErrors.Add(propertyCaption + "=" + message);
  auto options = std::dynamic_pointer_cast<IKWOptionsObject>(optionsObject);
  FErrorOptions.Add(options ? options->GetOptionsName() : std::string());
}

void TKWActionValidationError::ClearErrors() {
  FErrors.Clear();
  FErrorOptions.Clear();
}

void TKWActionValidateErrorList::SetActionList(const std::string& actionListID, const std::string& actionListName) {
  FActionListID = actionListID;
  FActionListName = actionListName;
}

std::shared_ptr<IKWActionValidationError> TKWActionValidateErrorList::AddActionValidationError(
    const std::shared_ptr<IKWAction>& action) {
  std::string id;
  std::string description;
  // Stays -1 for a null action or one that is not a TKWAction.
  int imageIndex = -1;
  if (action) {
    id = action->GetObjectID();
    description = action->GetDescription();
    if (auto* base = dynamic_cast<TKWAction*>(action.get())) imageIndex = base->GetImageIndex();
  }
  // No search for an earlier entry is made, so reporting an action twice gives two entries.
  auto entry = std::make_shared<TKWActionValidationError>(id, description, FActionListID, FActionListName, imageIndex);
  FErrors.push_back(entry);
  return entry;
}

void TKWActionValidateErrorList::Remove(const std::shared_ptr<IKWActionValidationError>& entry) {
  auto found = std::find(FErrors.begin(), FErrors.end(), entry);
  if (found != FErrors.end()) FErrors.erase(found);
}

// Gives null for an index outside the list instead of throwing.
std::shared_ptr<IKWActionValidationError> TKWActionValidateErrorList::GetValidationErrors(int index) {
  if (index < 0 || index >= GetErrorCount()) return nullptr;
  return FErrors[std::size_t(index)];
}

void TKWActionValidateErrorList::RegisterTypes() {
  TCoreIoCRegister::RegisterType<IKWActionValidateErrorList, TKWActionValidateErrorList>(false);
}

}  // namespace quillon
