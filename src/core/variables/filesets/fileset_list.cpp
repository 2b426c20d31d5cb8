/*
 * Collects the file sets among a project's objects into lists and answers lookups by index or
 * name. The lists are resolved from the container and filled through IKWFileSetListPrivate, either
 * from an object list the caller hands in or, for the edited project, through the design service.
 * ProjectFileSetNames reduces that service's list to names. The resolves depend on the bindings
 * made at the end, so registration has to run first.
 */
#include "core/variables/filesets/fileset_list.h"

#include "core/base/format.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/filesets/fileset_filter_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_pattern.h"

namespace quillon {

std::shared_ptr<IKWFileSet> TKWFileSetList::GetFileSet(int index) {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return list_[static_cast<size_t>(index)];
}

std::shared_ptr<IKWFileSet> TKWFileSetList::FindFileSetByName(const std::string& name) {
  // Add accepts null entries, so they are skipped here; of two sets with the same name the earlier
  // one is returned.
  for (const auto& fileSet : list_) {
    if (fileSet && SameText(fileSet->Get_Name(), name)) return fileSet;
  }
  return nullptr;
}

std::shared_ptr<IKWFileSetList> FileSetListOf(IProjectObjectList& objects) {
  auto list = TCoreIoC::Resolve<IKWFileSetList>();
  // Add belongs to the private interface; if the registered class lacks it, adder is null, the
  // loop never starts and the list comes back empty.
  auto adder = std::dynamic_pointer_cast<IKWFileSetListPrivate>(list);
  for (int i = 0; adder && i < objects.Get_Count(); ++i) {
    auto object = objects.ProjectObjects(i);
    if (!SameText(object->Get_Category(), kFileSetCategory)) continue;
    if (auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(object)) adder->Add(fileSet);
  }
  return list;
}

// The index counts objects of other kinds too: in a project holding a variable, set A and set B,
// in that order, B gives 2.
int FileSetIndexIn(IProjectObjectList& objects, const std::string& name) {
  const int count = objects.Get_Count();
  for (int i = 0; i < count; ++i) {
    auto object = objects.ProjectObjects(i);
    if (SameText(object->Get_Name(), name) && std::dynamic_pointer_cast<IKWFileSet>(object)) return i;
  }
  return -1;
}

std::shared_ptr<IKWFileSetList> TKWFileSetDesignServices::GetProjectFileSets() {
  auto list = TCoreIoC::Resolve<IKWFileSetList>();
  auto services = KWProjectObjectDesignServices();
  if (!services) return list;
  auto adder = Supports<IKWFileSetListPrivate>(list);
  if (auto objects = services->GetObjectList(std::string(kFileSetCategory)); objects && adder) {
    for (int i = 0; i < objects->Get_Count(); ++i) {
      if (auto fileSet = Supports<IKWFileSet>(objects->ProjectObjects(i))) adder->Add(fileSet);
    }
  }
  return list;
}

std::vector<std::string> ProjectFileSetNames() {
  std::vector<std::string> names;
  std::shared_ptr<IKWFileSetList> list;
  try {
    // The try covers the resolve of the service and the list resolve inside it; exceptions of
    // other types reach the caller.
    list = TCoreFileSets::DesignService()->GetProjectFileSets();
  } catch (const EIoCException&) {  // a host without file sets: nothing to offer
    return names;
  }
  if (!list) return names;
  for (int i = 0; i < list->GetCount(); ++i) {
    if (auto fileSet = list->GetFileSet(i)) names.push_back(fileSet->Get_Name());
  }
  return names;
}

std::shared_ptr<IKWFileSetDesignServices> TCoreFileSets::DesignService() {
  return TCoreIoC::Resolve<IKWFileSetDesignServices>();
}

std::shared_ptr<IKWFileSetFilterRegistry> TCoreFileSets::FilterRegistry() {
  return TCoreIoC::Resolve<IKWFileSetFilterRegistry>();
}

// Compares class info by address, so a class derived from TKWFileSetObject does not count.
bool TFileSetCodeCompletion::IsFileSetClass(const TClassInfo& cls) { return &cls == &TKWFileSetObject::StaticClass(); }

bool TFileSetCodeCompletion::ShowInCodeCompletion(std::string_view propertyName) {
  for (std::string_view hidden : {"BaseDirectory", "PatternList", "ExcludePatternList", "FilterList"}) {
    if (SameText(propertyName, hidden)) return false;
  }
  return true;
}

void RegisterFileSetListTypes() {
  // FileSetListOf and GetProjectFileSets fill the resolved list without clearing it, so each
  // resolve has to give a fresh one.
  TCoreIoCRegister::RegisterType<IKWFileSetList, TKWFileSetList>(false);
  TCoreIoCRegister::RegisterType<IKWFileSetDesignServices, TKWFileSetDesignServices>(true);
}

void RegisterCoreFileSets() {
  RegisterFileSetPatternTypes();
  RegisterFileSetFilterTypes();
  RegisterFileSetObjectTypes();
  RegisterFileSetListTypes();
  RegisterFileSetFilterClasses();
}

}  // namespace quillon
