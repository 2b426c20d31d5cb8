// The trigger files of the run as managed scripts reach them ("KWTriggerFiles"): the list and
// one object per file, each answering by method name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/scriptengines/managed/script_host_contract.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

class IKWTriggerFileInfo;
class IKWTriggerFiles;

class TKWTriggerFilePSDispatch final : public TDispatchObject, public IQLTriggerFileAccess {
 public:
  explicit TKWTriggerFilePSDispatch(std::shared_ptr<IKWTriggerFileInfo> file);

  std::string GetFileName() override;
  std::string GetVersion() override;
  std::string GetAction() override;
  std::string GetUserName() override;
  std::string GetComment() override;
  std::string ToString() override;
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::shared_ptr<IKWTriggerFileInfo> FFile;
};

class TKWTriggerFilesPSDispatch final : public TDispatchObject, public IQLTriggerFilesAccess {
 public:
  explicit TKWTriggerFilesPSDispatch(std::shared_ptr<IKWTriggerFiles> files);

  int32_t GetCount() override;
  std::string GetFileName() override;
  std::string GetTriggerName() override;
  std::shared_ptr<IQLTriggerFileAccess> GetItem(int32_t index) override;
  std::string ToString() override;
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::shared_ptr<IKWTriggerFiles> FFiles;
};

}  // namespace quillon
