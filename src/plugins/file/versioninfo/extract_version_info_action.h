// "Extract Version Info": chosen fields of a file's version resource into variables, one
// field=variable line each; renaming a variable in the project renames it in the list too.
#pragma once

#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/string_list.h"

namespace quillon {

struct TVersionRec;

class TKWExtractFileVerInfoAction : public TKWAction, public IActionRenameVariableReferences {
  QUILLON_ACTION(TKWExtractFileVerInfoAction, TKWAction)

 public:
  static std::string GetActionName() { return "Extract Version Info"; }

  const TStringList& GetVerInfoList() const { return verInfoList_; }
  TStringList& VerInfoList() { return verInfoList_; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ExtractFileVersion.html"; }
  int32_t GetHelpTopicID() override { return 3280; }

  void RenameVariableReference(const TStringList& lines) override;

 protected:
  bool Execute() override;

 private:
  // The value of every listed field, in list order; false when one was missing and missing
  // fields are not ignored (all are looked up and logged first).
  bool LookUpFields(const std::string& file, const TVersionRec& record, std::vector<std::string>& values);
  void SetAllVariables(const std::vector<std::string>& values);

  std::string fileName_;
  TStringList verInfoList_;
  bool ignoreIfNotFound_ = true;
  bool ignoreVerBlockMissing_ = false;
};

// The value of one field: a fixed name of the record, "file version" and "product version"
// in any case and spacing, else the string-table entry of that exact name.
std::string VersionFieldValue(const std::string& file, const TVersionRec& record, const std::string& field);

}  // namespace quillon
