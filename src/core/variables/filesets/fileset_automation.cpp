/*
 * Exposes file sets to callers that address members by name: GetIDOfName turns a name into an id
 * through a table, and InvokeMethodOrGet or InvokePropertyPut switches on that id. The service
 * gathers the project's own file sets, then those of the root project, and hands them out in
 * wrappers. Aquire and ReleaseFileSet go through the project-object service and belong in pairs,
 * while the lookups by id wrap a file set without acquiring it.
 */
#include "core/variables/filesets/fileset_automation.h"

#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/contracts/project_interface.h"
#include "core/variables/filesets/fileset_filters.h"

namespace quillon {
namespace {

// Ties a member name to the id that the switch statements test, so table and switch must change
// together. Ids are separate per object: 201 is Refresh on a file set, Count on a list and
// GetFileSetByName on the service.
struct Member {
  std::string_view Name;
  DISPID Id;
};

// A name that is not in the table gives DISPID_UNKNOWN, which no switch below has a case for, so
// invoking it answers false.
template <size_t N>
DISPID Lookup(const Member (&members)[N], std::string_view name) {
  for (const Member& m : members) {
    if (SameText(m.Name, name)) return m.Id;
  }
  return DISPID_UNKNOWN;
}

constexpr Member kFileSetMembers[] = {
    {"Refresh", 201},     {"ExpandedBaseDirectory", 202}, {"GetFileListEx", 203}, {"GetTotalSize", 204},
    {"GetFileList", 205}, {"OutputSeparatorType", 206},   {"OutputQuoteType", 207}, {"Name", 208},
    {"Count", 209},       {"FileName", 210},              {"IsEmpty", 211},
};

constexpr Member kServiceMembers[] = {
    {"GetFileSetList", 200}, {"GetFileSetByName", 201}, {"GetFileSetByIndex", 202}, {"GetFileSetIndex", 203}};

constexpr Member kListMembers[] = {{"Count", 201}, {"FindFileSetByName", 202}, {"FileSets", 203}};

// Arguments are checked when they are read: a missing one raises EArgumentException before the
// vector is indexed, and surplus ones are ignored.
const TVariant& Arg(const std::vector<TVariant>& args, size_t index) {
  if (index >= args.size()) throw EArgumentException("Missing argument");
  return args[index];
}

}  // namespace

DISPID TKWFileSetWrapperImpl::GetIDOfName(std::string_view name) { return Lookup(kFileSetMembers, name); }

bool TKWFileSetWrapperImpl::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  IKWFileSet& s = *fileSet_;
  switch (id) {
    case 201: s.Refresh(); result = TVariant(); return true;
    case 202: result = TVariant(s.GetExpandedBaseDirectory()); return true;
    case 203:
      // Quoting is the first argument and the separator the second; swapping them would read each
      // number as the other type.
      result = TVariant(s.GetFileListAsString(CheckedEnumValue<TFileSetQuoteType>(Arg(args, 0).ToInteger()),
                                              CheckedEnumValue<TFileSetSepType>(Arg(args, 1).ToInteger())));
      return true;
    case 204: result = TVariant(int64_t(s.GetTotalSize())); return true;
    case 205: result = TVariant(s.GetFileListAsString()); return true;
    case 206: result = TVariant(int32_t(s.GetOutputSeparator())); return true;
    case 207: result = TVariant(int32_t(s.GetOutputQuoting())); return true;
    case 208: result = TVariant(s.Get_Name()); return true;
    case 209: result = TVariant(int32_t(s.GetCount())); return true;
    case 210: result = TVariant(s.GetFileName(Arg(args, 0).ToInteger())); return true;
    case 211: result = TVariant(s.GetCount() == 0); return true;
    default: return false;
  }
}

// Only ids 206 and 207 can be written; another id, such as 208 for Name, answers false.
bool TKWFileSetWrapperImpl::InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>&) {
  // A value outside the type is refused, never stored.
  switch (id) {
    case 206: fileSet_->SetOutputSeparator(CheckedEnumValue<TFileSetSepType>(value.ToInt64())); return true;
    case 207: fileSet_->SetOutputQuoting(CheckedEnumValue<TFileSetQuoteType>(value.ToInt64())); return true;
    default: return false;
  }
}

DISPID TKWFileSetListImpl::GetIDOfName(std::string_view name) { return Lookup(kListMembers, name); }

bool TKWFileSetListImpl::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  switch (id) {
    case 201: result = TVariant(int32_t(list_.size())); return true;
    case 202: {
      const std::string name = Arg(args, 0).ToString();
      // Set before the search, so an unknown name yields a null object and a true answer rather
      // than a failed call.
      result = TVariant::FromDispatch(nullptr);
      for (const auto& entry : list_) {
        auto wrapper = std::dynamic_pointer_cast<TKWFileSetWrapperImpl>(entry);
        if (wrapper && SameText(wrapper->FileSet()->Get_Name(), name)) {
          result = TVariant::FromDispatch(entry);
          break;
        }
      }
      return true;
    }
    case 203: {
      // Read as 64 bits so that the range test sees the full value: 4294967296 cut to 32 bits
      // would be 0 and pick the first entry.
      const int64_t index = Arg(args, 0).ToInt64();
      result = index >= 0 && index < int64_t(list_.size()) ? TVariant::FromDispatch(list_[size_t(index)])
                                                            : TVariant::FromDispatch(nullptr);
      return true;
    }
    default: return false;
  }
}

DISPID TKWFileSetServiceImpl::GetIDOfName(std::string_view name) { return Lookup(kServiceMembers, name); }

std::vector<std::shared_ptr<IKWFileSet>> TKWFileSetServiceImpl::OwnFileSets() const {
  std::vector<std::shared_ptr<IKWFileSet>> out;
  if (!projectObjects_) return out;
  for (int i = 0; i < projectObjects_->Get_Count(); ++i) {
    auto object = projectObjects_->ProjectObjects(i);
    // Category and interface must both fit. Other project objects are skipped, so positions in the
    // result count file sets only.
    if (!object || !SameText(object->Get_Category(), kFileSetCategory)) continue;
    if (auto fileSet = Supports<IKWFileSet>(object)) out.push_back(fileSet);
  }
  return out;
}

std::vector<std::shared_ptr<IKWFileSet>> TKWFileSetServiceImpl::CombinedFileSets() const {
  // Own file sets come first and duplicates stay: own A, B and root B, C give A, B, B, C, so B is
  // found at 1 and C at 3.
  std::vector<std::shared_ptr<IKWFileSet>> out = OwnFileSets();
  if (!rootProject_) return out;
  if (auto service = rootProject_->GetFileSetAPI()) {
    if (auto list = service->GetFileSetList()) {
      for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetFileSet(i));
    }
  }
  return out;
}

// Gives the first match, which lets an own file set win over one of the same name from the root
// project.
int TKWFileSetServiceImpl::IndexOfName(const std::vector<std::shared_ptr<IKWFileSet>>& fileSets,
                                       const std::string& name) {
  for (size_t i = 0; i < fileSets.size(); ++i) {
    if (SameText(fileSets[i]->Get_Name(), name)) return static_cast<int>(i);
  }
  return -1;
}

// Acquires the object through the project-object service and wraps it. The result is null when
// nothing was found, the service is gone or the object is no file set; a caller hands a non-null
// result back to ReleaseFileSet.
std::shared_ptr<IFileSet> TKWFileSetServiceImpl::Aquire(const std::shared_ptr<IKWFileSet>& found) {
  if (!found) return nullptr;
  auto service = projectObjectService_.lock();
  if (!service) return nullptr;
  // By name, as the project-object service keys its objects: an own file set hides the
  // including project's of the same name.
  std::shared_ptr<IProjectObject> object = service->AquireProjectObject(found->Get_Name(), std::string(kFileSetCategory));
  auto fileSet = Supports<IKWFileSet>(object);
  if (!fileSet) {
    // Nobody could give back a lock on an object the caller never sees.
    if (object) service->ReleaseObject(object);
    return nullptr;
  }
  return std::make_shared<TKWFileSetWrapperImpl>(fileSet);
}

std::shared_ptr<IFileSet> TKWFileSetServiceImpl::AquireFileSetByName(const std::string& name) {
  const auto all = CombinedFileSets();
  const int index = IndexOfName(all, name);
  return Aquire(index < 0 ? nullptr : all[size_t(index)]);
}

// The index counts in the combined list; one outside it, such as the -1 that stands for an unknown
// name, yields null.
std::shared_ptr<IFileSet> TKWFileSetServiceImpl::AquireFileSetByIndex(int index) {
  const auto all = CombinedFileSets();
  return Aquire(index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : nullptr);
}

void TKWFileSetServiceImpl::ReleaseFileSet(const std::shared_ptr<IFileSet>& fileSet) {
  auto service = projectObjectService_.lock();
  if (!service || !fileSet) return;
  std::shared_ptr<IProjectObject> object;
  // The service must get back the object it lent, not the wrapper around it; a file set of another
  // class is asked for its project-object interface instead.
  if (auto wrapper = std::dynamic_pointer_cast<TKWFileSetWrapperImpl>(fileSet)) {
    object = wrapper->FileSet();
  } else {
    object = Supports<IProjectObject>(fileSet);
  }
  if (object) service->ReleaseObject(object);
}

bool TKWFileSetServiceImpl::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  auto wrap = [](const std::shared_ptr<IKWFileSet>& fileSet) {
    return fileSet ? TVariant::FromDispatch(std::make_shared<TKWFileSetWrapperImpl>(fileSet))
                   : TVariant::FromDispatch(nullptr);
  };
  switch (id) {
    // Lists the own file sets only, unlike the lookups below. The list is built anew on each call,
    // so file sets added later do not appear in one already handed out.
    case 200: {
      auto list = std::make_shared<TKWFileSetListImpl>();
      for (const auto& fileSet : OwnFileSets()) list->Add(std::make_shared<TKWFileSetWrapperImpl>(fileSet));
      result = TVariant::FromDispatch(list);
      return true;
    }
    // Both ids share one search, so the index from 203 fits 202 as long as the file sets stay the
    // same. An unknown name gives -1 for 203 and a null object for 201.
    case 201:
    case 203: {
      const auto all = CombinedFileSets();
      const int found = IndexOfName(all, Arg(args, 0).ToString());
      result = id == 203 ? TVariant(int32_t(found)) : wrap(found < 0 ? nullptr : all[size_t(found)]);
      return true;
    }
    case 202: {
      const int64_t index = Arg(args, 0).ToInt64();
      const auto all = CombinedFileSets();
      result = wrap(index >= 0 && index < int64_t(all.size()) ? all[size_t(index)] : nullptr);
      return true;
    }
    default: return false;
  }
}

}  // namespace quillon
