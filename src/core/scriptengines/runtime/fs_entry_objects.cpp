/*
 * Answers the members of script file and folder objects by turning each call into path arithmetic,
 * a file-system query or one of the Runtime operations. An entry object stores only its full path,
 * so sizes and dates are read at each call and a missing entry shows up there as a raised error.
 * Members both kinds have are tried first in InvokeShared; what it leaves goes to the derived
 * class's own switch. Move and Rename change the stored path once the disk operation has
 * succeeded. A folder hands out collections that keep a list of names and make entry objects from
 * it on request.
 */
#include "core/scriptengines/runtime/fs_entry_objects.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "core/scriptengines/runtime/fs_operations.h"
#include "core/scriptengines/runtime/fs_paths.h"
#include "core/scriptengines/runtime/runtime_object.h"
#include "core/scriptengines/runtime/text_stream_object.h"
#include "core/utils/file_dates.h"

namespace quillon {

namespace fs = std::filesystem;

namespace {
namespace entries {

// The members files and folders share keep the same numbers.
enum : DISPID {
  // DISPID_VALUE marks the default member, so an entry object used without a member name gives its
  // path, and a collection answers Item. Collection numbers repeat those of entries, kCount and
  // kName both being 1, which works because no class lists both sets in its Members table.
  kPath = DISPID_VALUE, kName = 1, kParentFolder, kSize, kDateCreated, kDateLastModified, kDateLastAccessed,
  kCopy, kMove, kDelete, kShortName, kShortPath, kType,
  // files
  kOpenAsTextStream = 20,
  // folders
  kFiles = 30, kSubFolders, kIsRootFolder, kCreateTextFile,
  // collections
  kItem = DISPID_VALUE, kCount = 1, kAdd,
};

bool IsTrue(const TVariant& value) { return value.ToBoolean(); }

// Base of both entry kinds. The path must be full and without a trailing separator, since
// RuntimeNameOf would find an empty name in "/a/b/".
class TEntryObject : public TRuntimeObject {
 public:
  explicit TEntryObject(std::string path) : path_(std::move(path)) {}

 protected:
  // Answers the members both kinds have; false for the others.
  bool InvokeShared(DISPID id, TVariant& result, const std::vector<TVariant>& args, bool folder) {
    switch (id) {
      // No separate short forms exist here, so ShortPath and ShortName answer the same as Path and
      // Name.
      case kPath: case kShortPath: result = TVariant(path_); return true;
      case kName: case kShortName: result = TVariant(RuntimeNameOf(path_)); return true;
      case kType: result = TVariant(folder ? "File folder" : "File"); return true;
      case kParentFolder: {
        const std::string parent = RuntimeParentOf(path_);
        // The root has no parent and answers with a null object; "/a/b.txt" gives a new folder
        // object for "/a".
        result = parent.empty() ? TVariant::FromDispatch(nullptr) : TVariant::FromDispatch(CreateFolderObject(parent));
        return true;
      }
      case kDateCreated: result = TVariant::FromDate(Time(ftCreated)); return true;
      case kDateLastModified: result = TVariant::FromDate(Time(ftModified)); return true;
      case kDateLastAccessed: result = TVariant::FromDate(Time(ftAccessed)); return true;
      case kCopy: {
        RequireArgs(args, 1);
        // OptionalArg may return a reference to the temporary default, so IsTrue has to read it
        // within this same expression.
        const bool overwrite = IsTrue(OptionalArg(args, 1, TVariant(true)));
        if (folder) RuntimeCopyFolders(path_, args[0].ToString(), overwrite);
        else RuntimeCopyFiles(path_, args[0].ToString(), overwrite);
        result = TVariant();
        return true;
      }
      case kMove: {
        RequireArgs(args, 1);
        const std::string destination = args[0].ToString();
        if (folder) RuntimeMoveFolders(path_, destination);
        else RuntimeMoveFiles(path_, destination);
        // The object follows its entry to the new name.
        const bool into = !destination.empty() && (destination.back() == '/' || destination.back() == '\\');
        // Reached only when the move did not raise. "/a/x.txt" moved to "/b/" becomes "/b/x.txt";
        // moved to "/b/y.txt" it takes exactly that name. The separator test must agree with
        // EndsInSeparator, by which TargetOf chooses the real destination.
        path_ = into ? RuntimeFullPath(destination) + "/" + RuntimeNameOf(path_) : RuntimeFullPath(destination);
        result = TVariant();
        return true;
      }
      case kDelete:
        if (folder) RuntimeDeleteFolders(path_);
        else RuntimeDeleteFiles(path_);
        // The object outlives its entry: path_ stays, so Path and Name still answer while a file's
        // Size raises FileNotFound.
        result = TVariant();
        return true;
      default: return false;
    }
  }

  // A new name in the same folder.
  bool Rename(DISPID id, const TVariant& value) {
    // Name is the one writable member; false reports any other as not handled.
    if (id != kName) return false;
    const std::string name = value.ToString();
    // A separator in the name would turn the rename into a move to another folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) RaiseRuntimeError(TRuntimeError::InvalidArgument);
    const std::string parent = RuntimeParentOf(path_);
    const std::string target = (parent == "/" ? parent : parent + "/") + name;
    std::error_code error;
    // A POSIX rename silently replaces an existing file, so the name must be free. symlink_status
    // also sees a link whose target is gone. Giving the entry its present name raises FileExists
    // too, since it finds itself.
    if (fs::exists(fs::symlink_status(target, error))) RaiseRuntimeError(TRuntimeError::FileExists);
    fs::rename(path_, target, error);
    if (error) RaiseFileSystemError(error.value(), TRuntimeError::FileNotFound);
    path_ = target;
    return true;
  }

  // Any failure to read the times is raised as FileNotFound, for a folder as well as for a file.
  TDateTime Time(TFileTimes which) const {
    TDateTime time = 0;
    if (!GetFileTimes(path_, time, which)) RaiseRuntimeError(TRuntimeError::FileNotFound);
    return time;
  }

  std::string path_;
};

// Names and kinds are looked up in this table, and its numbers reach the switches below, so a new
// member needs both a row and a case. The kind matters: arguments given when reading a Property
// are passed on to the object it returns, while those of a Method stay with the method.
constexpr TRuntimeMember kFileMembers[] = {
    {"Path", kPath, TDispatchMemberKind::Property},
    {"Name", kName, TDispatchMemberKind::Property},
    {"ShortName", kShortName, TDispatchMemberKind::Property},
    {"ShortPath", kShortPath, TDispatchMemberKind::Property},
    {"Type", kType, TDispatchMemberKind::Property},
    {"ParentFolder", kParentFolder, TDispatchMemberKind::Property},
    {"Size", kSize, TDispatchMemberKind::Property},
    {"DateCreated", kDateCreated, TDispatchMemberKind::Property},
    {"DateLastModified", kDateLastModified, TDispatchMemberKind::Property},
    {"DateLastAccessed", kDateLastAccessed, TDispatchMemberKind::Property},
    {"Copy", kCopy, TDispatchMemberKind::Method},
    {"Move", kMove, TDispatchMemberKind::Method},
    {"Delete", kDelete, TDispatchMemberKind::Method},
    {"OpenAsTextStream", kOpenAsTextStream, TDispatchMemberKind::Method},
};

class TFileObject final : public TEntryObject {
 public:
  using TEntryObject::TEntryObject;

 protected:
  std::span<const TRuntimeMember> Members() const override { return kFileMembers; }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    if (InvokeShared(id, result, args, false)) return true;
    switch (id) {
      case kSize: {
        std::error_code error;
        const auto size = fs::file_size(path_, error);
        if (error) RaiseFileSystemError(error.value(), TRuntimeError::FileNotFound);
        result = TVariant(static_cast<int64_t>(size));
        return true;
      }
      case kOpenAsTextStream: {
        // Without arguments the stream is opened with mode 1 and format 0.
        const int mode = OptionalArg(args, 0, TVariant(1)).ToInteger();
        const int format = OptionalArg(args, 1, TVariant(0)).ToInteger();
        result = TVariant::FromDispatch(OpenTextStream(path_, mode, false, format));
        return true;
      }
      default: return false;
    }
  }

  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>&) override {
    return Rename(id, value);
  }
};

// The files or the subfolders of one folder, read when the collection is made.
class TEntryCollection final : public TRuntimeObject {
 public:
  TEntryCollection(std::string folder, bool folders) : folder_(std::move(folder)), folders_(folders) {
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end, so the collection is empty
    // and nothing is raised.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
      std::error_code kind;
      // is_directory follows links, so a link to a folder is listed among the subfolders. A
      // dangling link is no directory and falls among the files.
      if (entry.is_directory(kind) == folders_) names_.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting gives scripts a repeatable one. It is by
    // character code, so "B.txt" comes before "a.txt".
    std::sort(names_.begin(), names_.end());
  }

 protected:
  std::span<const TRuntimeMember> Members() const override {
    static constexpr TRuntimeMember kFileList[] = {
        {"Item", kItem, TDispatchMemberKind::Method},
        {"Count", kCount, TDispatchMemberKind::Property},
    };
    static constexpr TRuntimeMember kFolderList[] = {
        {"Item", kItem, TDispatchMemberKind::Method},
        {"Count", kCount, TDispatchMemberKind::Property},
        {"Add", kAdd, TDispatchMemberKind::Method},
    };
    return folders_ ? std::span<const TRuntimeMember>(kFolderList) : std::span<const TRuntimeMember>(kFileList);
  }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    switch (id) {
      case DISPID_NEWENUM: {
        std::vector<TVariant> items;
        // The objects are built now but from the stored names, so entries that others made on disk
        // since the collection was read are absent.
        for (const std::string& name : names_) items.push_back(TVariant::FromDispatch(Make(Child(name))));
        result = TVariant::Array(std::move(items));
        return true;
      }
      case kItem: {
        RequireArgs(args, 1);
        const std::string name = args[0].ToString();
        // The match is exact, case included. The search is linear because Add appends to names_,
        // which may then no longer be sorted.
        if (std::find(names_.begin(), names_.end(), name) == names_.end())
          RaiseRuntimeError(folders_ ? TRuntimeError::PathNotFound : TRuntimeError::FileNotFound);
        result = TVariant::FromDispatch(Make(Child(name)));
        return true;
      }
      case kCount: result = TVariant(static_cast<int32_t>(names_.size())); return true;
      case kAdd: {
        if (!folders_) return false;
        RequireArgs(args, 1);
        const std::string name = args[0].ToString();
        // Keeps the new folder directly below this one.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos)
          RaiseRuntimeError(TRuntimeError::InvalidArgument);
        const std::string made = RuntimeCreateFolder(Child(name));
        // Reached only if the folder was made, so a failed Add leaves the list as it was. Other
        // collections already read from the same folder keep their old lists.
        names_.push_back(name);
        result = TVariant::FromDispatch(CreateFolderObject(made));
        return true;
      }
      default: return false;
    }
  }

 private:
  // The root already ends in its separator: "/" and "tmp" give "/tmp", while "/home" and "tmp"
  // give "/home/tmp".
  std::string Child(const std::string& name) const { return (folder_ == "/" ? folder_ : folder_ + "/") + name; }
  std::shared_ptr<IDispatch> Make(std::string path) const {
    return folders_ ? CreateFolderObject(std::move(path)) : CreateFileObject(std::move(path));
  }

  std::string folder_;
  bool folders_;
  std::vector<std::string> names_;
};

// Files and SubFolders are properties so that Files("a.txt") first reads the collection and then
// asks it for the item.
constexpr TRuntimeMember kFolderMembers[] = {
    {"Path", kPath, TDispatchMemberKind::Property},
    {"Name", kName, TDispatchMemberKind::Property},
    {"ShortName", kShortName, TDispatchMemberKind::Property},
    {"ShortPath", kShortPath, TDispatchMemberKind::Property},
    {"Type", kType, TDispatchMemberKind::Property},
    {"ParentFolder", kParentFolder, TDispatchMemberKind::Property},
    {"Size", kSize, TDispatchMemberKind::Property},
    {"DateCreated", kDateCreated, TDispatchMemberKind::Property},
    {"DateLastModified", kDateLastModified, TDispatchMemberKind::Property},
    {"DateLastAccessed", kDateLastAccessed, TDispatchMemberKind::Property},
    {"Copy", kCopy, TDispatchMemberKind::Method},
    {"Move", kMove, TDispatchMemberKind::Method},
    {"Delete", kDelete, TDispatchMemberKind::Method},
    {"Files", kFiles, TDispatchMemberKind::Property},
    {"SubFolders", kSubFolders, TDispatchMemberKind::Property},
    {"IsRootFolder", kIsRootFolder, TDispatchMemberKind::Property},
    {"CreateTextFile", kCreateTextFile, TDispatchMemberKind::Method},
};

// The folder counterpart of TFileObject. Its Size walks the whole tree on each read, which can
// take long on a large one.
class TFolderObject final : public TEntryObject {
 public:
  using TEntryObject::TEntryObject;

 protected:
  std::span<const TRuntimeMember> Members() const override { return kFolderMembers; }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    if (InvokeShared(id, result, args, true)) return true;
    switch (id) {
      case kSize: result = TVariant(static_cast<int64_t>(TreeSize())); return true;
      // Each read makes a new collection, so a script that keeps one sees the names of that moment
      // and has to read Files again for later ones.
      case kFiles: result = TVariant::FromDispatch(std::make_shared<TEntryCollection>(path_, false)); return true;
      case kSubFolders: result = TVariant::FromDispatch(std::make_shared<TEntryCollection>(path_, true)); return true;
      case kIsRootFolder: result = TVariant(path_ == "/"); return true;
      case kCreateTextFile: {
        RequireArgs(args, 1);
        const std::string name = args[0].ToString();
        const bool overwrite = IsTrue(OptionalArg(args, 1, TVariant(true)));
        const bool unicode = IsTrue(OptionalArg(args, 2, TVariant(false)));
        // A name beginning with "/" is taken as a full path and may lie outside this folder;
        // "a.txt" in "/home" becomes "/home/a.txt".
        const std::string path = RuntimeFullPath(name.starts_with('/') ? name : path_ + "/" + name);
        std::error_code error;
        if (!overwrite && fs::exists(path, error)) RaiseRuntimeError(TRuntimeError::FileExists);
        result = TVariant::FromDispatch(OpenTextStream(path, 2, true, unicode ? -1 : 0));
        return true;
      }
      default: return false;
    }
  }

  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>&) override {
    return Rename(id, value);
  }

 private:
  // The bytes of every file below, links not followed.
  std::uintmax_t TreeSize() const {
    std::uintmax_t total = 0;
    std::error_code error;
    // By default this iterator does not enter linked folders, so a link back up the tree cannot
    // make the walk endless.
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      std::error_code kind;
      // is_regular_file looks through a link, so the second test is needed to keep linked files
      // out of the sum.
      if (it->is_regular_file(kind) && !it->is_symlink(kind)) total += it->file_size(kind);
    }
    // An error on the way raises instead of returning the part summed so far, so one unreadable
    // subfolder makes the whole read fail.
    if (error) RaiseFileSystemError(error.value(), TRuntimeError::PathNotFound);
    return total;
  }
};

}  // namespace entries
}  // namespace

// Does not check that the file exists; a member that needs the disk raises later if it is gone.
std::shared_ptr<IDispatch> CreateFileObject(std::string fullPath) {
  return std::make_shared<entries::TFileObject>(std::move(fullPath));
}

std::shared_ptr<IDispatch> CreateFolderObject(std::string fullPath) {
  return std::make_shared<entries::TFolderObject>(std::move(fullPath));
}

}  // namespace quillon
