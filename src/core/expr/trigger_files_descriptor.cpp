/*
 * Answers expression lookups on a list of trigger files. The list descriptor gives plain members
 * as fresh value descriptors and hands a File call to a second descriptor that shares the same
 * list. That one works in two steps: its members can be fetched while still blank, and
 * SetParameters later writes the chosen entry's texts into those same objects. A null list is
 * accepted and reads as empty.
 */
#include "core/expr/trigger_files_descriptor.h"

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/format.h"
#include "core/base/names.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_descriptor.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {

TValue TTriggerFilesDescriptor::GetValue() const {
  return TValue(triggerFiles_ ? triggerFiles_->GetFileName() : std::string());
}

// FileName is tested before the File prefix, which would otherwise catch it. A lower-case "file"
// matches nothing and gives false with a null descriptor.
bool TTriggerFilesDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  if (SameText(name, "Count"))
    descriptor = std::make_shared<TIntegerDescriptor>(triggerFiles_ ? triggerFiles_->GetCount() : 0);
  else if (SameText(name, "FileName"))
    descriptor = std::make_shared<TTextDescriptor>(triggerFiles_ ? triggerFiles_->GetFileName() : std::string());
  else if (name.starts_with("File"))
    descriptor = std::make_shared<TTriggerFileInfoDescriptor>(triggerFiles_);
  return descriptor != nullptr;
}

TTriggerFileInfoDescriptor::TTriggerFileInfoDescriptor(std::shared_ptr<IKWTriggerFiles> triggerFiles)
    : triggerFiles_(std::move(triggerFiles)),
      fileName_(std::make_shared<TTextDescriptor>("")),
      userName_(std::make_shared<TTextDescriptor>("")),
      action_(std::make_shared<TTextDescriptor>("")),
      comment_(std::make_shared<TTextDescriptor>("")) {}

void TTriggerFileInfoDescriptor::SetParameters(std::vector<std::string> params) {
  params_ = std::move(params);
  if (params_.size() != 1)
    throw Exception(Format(
        "No known definition of File takes [%d] argument(s). File function is defined as File(index : integer).",
        {static_cast<int64_t>(params_.size())}));
  // Dropping the old choice first makes GetValue empty if the new index fails; the member texts
  // are not cleared.
  info_.reset();
  if (triggerFiles_ == nullptr) return;
  // Text such as "abc" becomes index 0, and GetItem alone decides whether that index has an entry.
  const int32_t index = StrToIntDef(params_[0], 0);
  const int32_t count = triggerFiles_->GetCount();
  info_ = triggerFiles_->GetItem(index);
  if (info_ == nullptr) {
    if (count == 0) return;
    throw Exception(Format(
        "Invalid File index. The trigger files contains [%d] items, the requested index [%s] is invalid.",
        {static_cast<int64_t>(count), params_[0]}));
  }
  // The texts change inside the existing objects, so a member handed out before the call shows the
  // new entry; replacing the pointers would leave it blank.
  fileName_->SetTextValue(info_->GetFileName());
  userName_->SetTextValue(info_->GetUserName());
  action_->SetTextValue(info_->GetAction());
  comment_->SetTextValue(info_->GetComment());
}

TValue TTriggerFileInfoDescriptor::GetValue() const {
  return TValue(info_ ? info_->GetFileName() : std::string());
}

bool TTriggerFileInfoDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  if (SameText(name, "FileName"))
    descriptor = fileName_;
  else if (SameText(name, "UserName"))
    descriptor = userName_;
  else if (SameText(name, "Action"))
    descriptor = action_;
  else if (SameText(name, "Comment"))
    descriptor = comment_;
  return descriptor != nullptr;
}

}  // namespace quillon
