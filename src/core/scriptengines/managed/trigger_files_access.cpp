#include "core/scriptengines/managed/trigger_files_access.h"

#include <array>
#include <string_view>

#include "core/base/names.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {
namespace {

// Member numbers are positions in the name table, from 1.
template <std::size_t N>
DISPID IdIn(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (SameText(names[i], name)) return static_cast<DISPID>(i + 1);
  }
  return DISPID_UNKNOWN;
}

constexpr std::array<std::string_view, 6> kFileMembers = {"GetFileName", "GetVersion", "GetAction",
                                                          "GetUserName", "GetComment", "ToString"};
constexpr std::array<std::string_view, 5> kFilesMembers = {"GetCount", "GetFileName", "GetTriggerName", "GetItem",
                                                           "ToString"};

TDispatchMemberKind MethodKind(DISPID id) {
  return id == DISPID_UNKNOWN ? TDispatchMemberKind::Unknown : TDispatchMemberKind::Method;
}

}  // namespace

TKWTriggerFilePSDispatch::TKWTriggerFilePSDispatch(std::shared_ptr<IKWTriggerFileInfo> file)
    : FFile(std::move(file)) {}

std::string TKWTriggerFilePSDispatch::GetFileName() { return FFile->GetFileName(); }
std::string TKWTriggerFilePSDispatch::GetVersion() { return FFile->GetVersion(); }
std::string TKWTriggerFilePSDispatch::GetAction() { return FFile->GetAction(); }
std::string TKWTriggerFilePSDispatch::GetUserName() { return FFile->GetUserName(); }
std::string TKWTriggerFilePSDispatch::GetComment() { return FFile->GetComment(); }
std::string TKWTriggerFilePSDispatch::ToString() { return FFile->ToString(); }
TDispatchMemberKind TKWTriggerFilePSDispatch::GetMemberKind(DISPID id) { return MethodKind(id); }

DISPID TKWTriggerFilePSDispatch::GetIDOfName(std::string_view name) { return IdIn(kFileMembers, name); }

bool TKWTriggerFilePSDispatch::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 1: result = GetFileName(); return true;
    case 2: result = GetVersion(); return true;
    case 3: result = GetAction(); return true;
    case 4: result = GetUserName(); return true;
    case 5: result = GetComment(); return true;
    case 6: result = ToString(); return true;
    default: return false;
  }
}

TKWTriggerFilesPSDispatch::TKWTriggerFilesPSDispatch(std::shared_ptr<IKWTriggerFiles> files)
    : FFiles(std::move(files)) {}

int32_t TKWTriggerFilesPSDispatch::GetCount() { return FFiles->GetCount(); }
std::string TKWTriggerFilesPSDispatch::GetFileName() { return FFiles->GetFileName(); }
std::string TKWTriggerFilesPSDispatch::GetTriggerName() { return FFiles->GetTriggerName(); }
std::string TKWTriggerFilesPSDispatch::ToString() { return FFiles->ToString(); }

std::shared_ptr<IQLTriggerFileAccess> TKWTriggerFilesPSDispatch::GetItem(int32_t index) {
  auto file = FFiles->GetItem(index);
  return file ? std::make_shared<TKWTriggerFilePSDispatch>(std::move(file)) : nullptr;
}

TDispatchMemberKind TKWTriggerFilesPSDispatch::GetMemberKind(DISPID id) { return MethodKind(id); }

DISPID TKWTriggerFilesPSDispatch::GetIDOfName(std::string_view name) { return IdIn(kFilesMembers, name); }

bool TKWTriggerFilesPSDispatch::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  switch (id) {
    case 1: result = GetCount(); return true;
    case 2: result = GetFileName(); return true;
    case 3: result = GetTriggerName(); return true;
    case 4: {
      if (args.size() != 1) return false;
      auto item = GetItem(args[0].ToInteger());
      result = item ? TVariant::FromDispatch(item) : TVariant();
      return true;
    }
    case 5: result = ToString(); return true;
    default: return false;
  }
}

}  // namespace quillon
