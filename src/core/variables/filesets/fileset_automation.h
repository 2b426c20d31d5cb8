// The script objects through which custom actions reach a project's file sets: a list of
// file sets and the wrapper of one file set, each answering a fixed member table.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/scripting/interfaced_dispatch_wrapper.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/filesets/fileset_interfaces.h"

namespace quillon {

class IKWProject;

class IFileSet : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{91F29CAD-A421-49DA-B6E7-CC8A6A6E954C}";
};

// Custom actions that run in parallel branches take a file set exclusively for the time they
// use it; these operations are theirs and have no script names.
class IFileSetService : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{87C3892A-2F97-4ABC-B974-79155E313BB3}";
  // The file set found as by name or by index, with its lock taken through the project-object
  // service; none when it is not found or that service is gone.
  virtual std::shared_ptr<IFileSet> AquireFileSetByName(const std::string& name) = 0;
  virtual std::shared_ptr<IFileSet> AquireFileSetByIndex(int index) = 0;
  // Gives an acquired file set back; nothing happens once the project-object service is gone.
  virtual void ReleaseFileSet(const std::shared_ptr<IFileSet>& fileSet) = 0;
};

class IFileSetList : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{961B5190-8197-4926-8B25-474BDC2BA616}";
};

class IFileSetListPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{01800990-DEA0-4384-935E-F3B86231AB15}";
  virtual void Add(const std::shared_ptr<IFileSet>& fileSet) = 0;
};

// Members: Refresh 201, ExpandedBaseDirectory 202, GetFileListEx 203, GetTotalSize 204,
// GetFileList 205, OutputSeparatorType 206, OutputQuoteType 207, Name 208, Count 209,
// FileName 210, IsEmpty 211. Only 206 and 207 can be written, and only with a value of their
// type.
class TKWFileSetWrapperImpl : public TKWInterfacedDispatchWrapper, public IFileSet {
 public:
  explicit TKWFileSetWrapperImpl(std::shared_ptr<IKWFileSet> fileSet) : fileSet_(std::move(fileSet)) {}
  const std::shared_ptr<IKWFileSet>& FileSet() const noexcept { return fileSet_; }

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;
  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>& index) override;

 private:
  std::shared_ptr<IKWFileSet> fileSet_;
};

// Members: Count 201, FindFileSetByName 202, FileSets 203.
class TKWFileSetListImpl : public TKWInterfacedDispatchWrapper, public IFileSetList, public IFileSetListPrivate {
 public:
  void Add(const std::shared_ptr<IFileSet>& fileSet) override { list_.push_back(fileSet); }
  ~TKWFileSetListImpl() override { list_.clear(); }

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::vector<std::shared_ptr<IFileSet>> list_;
};

// Members: GetFileSetList 200 (the project's own file sets), GetFileSetByName 201,
// GetFileSetByIndex 202, GetFileSetIndex 203; the last three look through the project's own
// file sets and then, for the service of an included project, the including project's.
// The project owns the project-object service, so this service holds it weakly.
class TKWFileSetServiceImpl : public TKWInterfacedDispatchWrapper, public IFileSetService {
 public:
  TKWFileSetServiceImpl(std::shared_ptr<IProjectObjectList> projectObjects, std::shared_ptr<IKWProject> rootProject,
                        const std::shared_ptr<IProjectObjectService>& projectObjectService = nullptr)
      : projectObjects_(std::move(projectObjects)),
        rootProject_(std::move(rootProject)),
        projectObjectService_(projectObjectService) {}

  std::shared_ptr<IFileSet> AquireFileSetByName(const std::string& name) override;
  std::shared_ptr<IFileSet> AquireFileSetByIndex(int index) override;
  void ReleaseFileSet(const std::shared_ptr<IFileSet>& fileSet) override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::vector<std::shared_ptr<IKWFileSet>> OwnFileSets() const;
  // Rebuilt for every call: the own file sets, then the root project's.
  std::vector<std::shared_ptr<IKWFileSet>> CombinedFileSets() const;
  // Index in the combined list of the first file set of that name, -1 when absent.
  static int IndexOfName(const std::vector<std::shared_ptr<IKWFileSet>>& fileSets, const std::string& name);
  std::shared_ptr<IFileSet> Aquire(const std::shared_ptr<IKWFileSet>& found);

  std::shared_ptr<IProjectObjectList> projectObjects_;
  std::shared_ptr<IKWProject> rootProject_;
  std::weak_ptr<IProjectObjectService> projectObjectService_;
};

}  // namespace quillon
