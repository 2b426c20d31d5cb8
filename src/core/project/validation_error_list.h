// The result of validating a project or a selection of actions: one entry per action that
// reported problems, each with its "caption=message" lines and the settings page they concern.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"

namespace quillon {

class TKWActionValidationError : public IKWActionValidationError {
 public:
  TKWActionValidationError(std::string actionID, std::string actionDesc, std::string actionListID,
                           std::string actionListName, int imageIndex);

  std::string GetActionID() override { return FActionID; }
  std::string GetActionListID() override { return FActionListID; }
  std::string GetActionDesc() override { return FActionDesc; }
  std::string GetActionListName() override { return FActionListName; }
  TStringList& GetErrors() override { return FErrors; }
  // The line's options name is the options object's, when the third argument is one.
  void AddError(const std::string& propertyCaption, const std::string& message,
                const std::shared_ptr<IInterface>& optionsObject) override;
  // Raises EListError for an index outside the lines.
  std::string GetErrorOption(int index) override { return FErrorOptions.Strings(index); }
  void ClearErrors() override;
  int GetImageIndex() override { return FImageIndex; }

 private:
  TStringList FErrors;
  TStringList FErrorOptions;  // parallel to FErrors
  std::string FActionID;
  std::string FActionDesc;
  std::string FActionListID;
  std::string FActionListName;
  int FImageIndex;
};

class TKWActionValidateErrorList : public IKWActionValidateErrorList {
 public:
  int GetErrorCount() override { return int(FErrors.size()); }
  void Clear() override { FErrors.clear(); }
  void SetActionList(const std::string& actionListID, const std::string& actionListName) override;
  std::shared_ptr<IKWActionValidationError> AddActionValidationError(const std::shared_ptr<IKWAction>& action) override;
  void Remove(const std::shared_ptr<IKWActionValidationError>& entry) override;
  std::shared_ptr<IKWActionValidationError> GetValidationErrors(int index) override;

  // Binds IKWActionValidateErrorList in the service container, a new list per resolve.
  static void RegisterTypes();

 private:
  std::vector<std::shared_ptr<IKWActionValidationError>> FErrors;
  std::string FActionListID;
  std::string FActionListName;
};

}  // namespace quillon
