// Lists of file sets handed out by a project, the design-time service that lists the edited
// project's file sets, and the class-level accessors that plug-ins and the script editor use.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/variables/filesets/fileset_interfaces.h"

namespace quillon {

class IKWFileSetFilterRegistry;
class IProjectObjectList;
class TClassInfo;

class TKWFileSetList : public IKWFileSetList, public IKWFileSetListPrivate {
 public:
  int GetCount() override { return static_cast<int>(list_.size()); }
  std::shared_ptr<IKWFileSet> GetFileSet(int index) override;
  std::shared_ptr<IKWFileSet> FindFileSetByName(const std::string& name) override;
  void Add(const std::shared_ptr<IKWFileSet>& fileSet) override { list_.push_back(fileSet); }

 private:
  std::vector<std::shared_ptr<IKWFileSet>> list_;
};

// A new list of the registered class holding the file sets among a project's objects, in
// their order.
std::shared_ptr<IKWFileSetList> FileSetListOf(IProjectObjectList& objects);
// Position among a project's objects of the file set called name; -1 when there is none.
int FileSetIndexIn(IProjectObjectList& objects, const std::string& name);

// The file sets of the project being edited; outside the interactive editor there are none.
class TKWFileSetDesignServices : public IKWFileSetDesignServices {
 public:
  std::shared_ptr<IKWFileSetList> GetProjectFileSets() override;
};

// The names of the file sets of the project being edited, in project order: what the property
// pages offer to choose from. None outside the editor or in a host without file sets.
std::vector<std::string> ProjectFileSetNames();

class TCoreFileSets {
 public:
  TCoreFileSets() = delete;
  static std::shared_ptr<IKWFileSetDesignServices> DesignService();
  static std::shared_ptr<IKWFileSetFilterRegistry> FilterRegistry();
};

// The script editor hides the properties that only editors change.
class TFileSetCodeCompletion {
 public:
  TFileSetCodeCompletion() = delete;
  static bool IsFileSetClass(const TClassInfo& cls);
  static bool ShowInCodeCompletion(std::string_view propertyName);
};

// Binds IKWFileSetList and IKWFileSetDesignServices in the container.
void RegisterFileSetListTypes();

// Everything the file sets register at start-up, in order: patterns, filters, file sets,
// lists, then the five filter classes with the registry. The script functions register
// separately, once the scripting service is there (fileset_scripting.h).
void RegisterCoreFileSets();

}  // namespace quillon
