#include "core/scriptengines/runtime/file_system_object.h"

#include <filesystem>
#include <random>
#include <span>
#include <system_error>

#include "core/scriptengines/functions/path_functions.h"
#include "core/scriptengines/runtime/fs_entry_objects.h"
#include "core/scriptengines/runtime/fs_operations.h"
#include "core/scriptengines/runtime/fs_paths.h"
#include "core/scriptengines/runtime/runtime_object.h"
#include "core/scriptengines/runtime/text_stream_object.h"
#include "core/utils/path_utils.h"

namespace quillon {

namespace fs = std::filesystem;

namespace {
namespace fso {

enum : DISPID {
  kBuildPath = 1, kCopyFile, kCopyFolder, kCreateFolder, kCreateTextFile, kDeleteFile, kDeleteFolder, kFileExists,
  kFolderExists, kGetAbsolutePathName, kGetBaseName, kGetExtensionName, kGetFile, kGetFileName, kGetFolder,
  kGetParentFolderName, kGetSpecialFolder, kGetTempName, kMoveFile, kMoveFolder, kOpenTextFile,
};

constexpr TRuntimeMember kMembers[] = {
    {"BuildPath", kBuildPath, TDispatchMemberKind::Method},
    {"CopyFile", kCopyFile, TDispatchMemberKind::Method},
    {"CopyFolder", kCopyFolder, TDispatchMemberKind::Method},
    {"CreateFolder", kCreateFolder, TDispatchMemberKind::Method},
    {"CreateTextFile", kCreateTextFile, TDispatchMemberKind::Method},
    {"DeleteFile", kDeleteFile, TDispatchMemberKind::Method},
    {"DeleteFolder", kDeleteFolder, TDispatchMemberKind::Method},
    {"FileExists", kFileExists, TDispatchMemberKind::Method},
    {"FolderExists", kFolderExists, TDispatchMemberKind::Method},
    {"GetAbsolutePathName", kGetAbsolutePathName, TDispatchMemberKind::Method},
    {"GetBaseName", kGetBaseName, TDispatchMemberKind::Method},
    {"GetExtensionName", kGetExtensionName, TDispatchMemberKind::Method},
    {"GetFile", kGetFile, TDispatchMemberKind::Method},
    {"GetFileName", kGetFileName, TDispatchMemberKind::Method},
    {"GetFolder", kGetFolder, TDispatchMemberKind::Method},
    {"GetParentFolderName", kGetParentFolderName, TDispatchMemberKind::Method},
    {"GetSpecialFolder", kGetSpecialFolder, TDispatchMemberKind::Method},
    {"GetTempName", kGetTempName, TDispatchMemberKind::Method},
    {"MoveFile", kMoveFile, TDispatchMemberKind::Method},
    {"MoveFolder", kMoveFolder, TDispatchMemberKind::Method},
    {"OpenTextFile", kOpenTextFile, TDispatchMemberKind::Method},
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The last part of a path as written, a trailing separator ignored.
std::string LastPart(std::string text) {
  while (text.size() > 1 && IsSeparator(text.back())) text.pop_back();
  return ScriptExtractFileName(text);
}

std::string ParentFolderName(std::string text) {
  while (text.size() > 1 && IsSeparator(text.back())) text.pop_back();
  const std::size_t slash = text.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  std::string parent = text.substr(0, slash);
  return parent.empty() ? text.substr(0, 1) : parent;
}

std::string BuildPath(const std::string& path, const std::string& name) {
  if (path.empty()) return name;
  if (name.empty()) return path;
  const bool left = IsSeparator(path.back());
  const bool right = IsSeparator(name.front());
  if (left && right) return path + name.substr(1);
  if (left || right) return path + name;
  return path + "/" + name;
}

bool Exists(const std::string& path, bool folder) {
  std::error_code error;
  const std::string full = RuntimeFullPath(path);
  return folder ? fs::is_directory(full, error) : fs::exists(full, error) && !fs::is_directory(full, error);
}

std::string TempName() {
  static constexpr char kLetters[] = "0123456789ABCDEF";
  std::random_device random;
  std::string name = "rad";
  for (int i = 0; i < 5; ++i) name += kLetters[random() % 16];
  return name + ".tmp";
}

class TFileSystemObject final : public TRuntimeObject {
 protected:
  std::span<const TRuntimeMember> Members() const override { return kMembers; }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    result = TVariant();
    auto text = [&](std::size_t index) { return args.at(index).ToString(); };
    auto flag = [&](std::size_t index, bool fallback) { return OptionalArg(args, index, TVariant(fallback)).ToBoolean(); };
    switch (id) {
      case kBuildPath: RequireArgs(args, 2); result = TVariant(BuildPath(text(0), text(1))); return true;
      case kCopyFile: RequireArgs(args, 2); RuntimeCopyFiles(text(0), text(1), flag(2, true)); return true;
      case kCopyFolder: RequireArgs(args, 2); RuntimeCopyFolders(text(0), text(1), flag(2, true)); return true;
      case kCreateFolder:
        RequireArgs(args, 1);
        result = TVariant::FromDispatch(CreateFolderObject(RuntimeCreateFolder(text(0))));
        return true;
      case kCreateTextFile: {
        RequireArgs(args, 1);
        if (!flag(1, true) && Exists(text(0), false)) RaiseRuntimeError(TRuntimeError::FileExists);
        const int format = flag(2, false) ? static_cast<int>(TTextStreamFormat::Unicode) : 0;
        result = TVariant::FromDispatch(OpenTextStream(text(0), static_cast<int>(TTextStreamMode::Writing), true, format));
        return true;
      }
      case kDeleteFile: RequireArgs(args, 1); RuntimeDeleteFiles(text(0)); return true;
      case kDeleteFolder: RequireArgs(args, 1); RuntimeDeleteFolders(text(0)); return true;
      case kFileExists: RequireArgs(args, 1); result = TVariant(Exists(text(0), false)); return true;
      case kFolderExists: RequireArgs(args, 1); result = TVariant(Exists(text(0), true)); return true;
      case kGetAbsolutePathName: RequireArgs(args, 1); result = TVariant(RuntimeFullPath(text(0))); return true;
      case kGetBaseName: {
        RequireArgs(args, 1);
        const std::string name = LastPart(text(0));
        const std::size_t dot = name.rfind('.');
        result = TVariant(dot == std::string::npos ? name : name.substr(0, dot));
        return true;
      }
      case kGetExtensionName: {
        RequireArgs(args, 1);
        const std::string name = LastPart(text(0));
        const std::size_t dot = name.rfind('.');
        result = TVariant(dot == std::string::npos ? std::string() : name.substr(dot + 1));
        return true;
      }
      case kGetFileName: RequireArgs(args, 1); result = TVariant(LastPart(text(0))); return true;
      case kGetParentFolderName: RequireArgs(args, 1); result = TVariant(ParentFolderName(text(0))); return true;
      case kGetFile:
        RequireArgs(args, 1);
        if (!Exists(text(0), false)) RaiseRuntimeError(TRuntimeError::FileNotFound);
        result = TVariant::FromDispatch(CreateFileObject(RuntimeFullPath(text(0))));
        return true;
      case kGetFolder:
        RequireArgs(args, 1);
        if (!Exists(text(0), true)) RaiseRuntimeError(TRuntimeError::PathNotFound);
        result = TVariant::FromDispatch(CreateFolderObject(RuntimeFullPath(text(0))));
        return true;
      case kGetSpecialFolder: result = TVariant::FromDispatch(CreateFolderObject(SpecialFolder(args))); return true;
      case kGetTempName: result = TVariant(TempName()); return true;
      case kMoveFile: RequireArgs(args, 2); RuntimeMoveFiles(text(0), text(1)); return true;
      case kMoveFolder: RequireArgs(args, 2); RuntimeMoveFolders(text(0), text(1)); return true;
      case kOpenTextFile: {
        RequireArgs(args, 1);
        const int mode = OptionalArg(args, 1, TVariant(static_cast<int>(TTextStreamMode::Reading))).ToInteger();
        const int format = OptionalArg(args, 3, TVariant(0)).ToInteger();
        result = TVariant::FromDispatch(OpenTextStream(text(0), mode, flag(2, false), format));
        return true;
      }
      default: return false;
    }
  }

 private:
  // 0 the system's folder of the Windows form, 1 its programs, 2 the temporary folder.
  static std::string SpecialFolder(const std::vector<TVariant>& args) {
    RequireArgs(args, 1);
    switch (args[0].ToInteger()) {
      case 0: return RuntimeFullPath(TPathUtils::GetWinDirectory());
      case 1: return RuntimeFullPath(TPathUtils::GetSysDirectory());
      case 2: return RuntimeFullPath(TPathUtils::GetTemporaryPath());
      default: RaiseRuntimeError(TRuntimeError::InvalidArgument);
    }
  }
};

}  // namespace fso
}  // namespace

std::shared_ptr<IDispatch> CreateFileSystemObject() { return std::make_shared<fso::TFileSystemObject>(); }

}  // namespace quillon
