/*
 * Answers design-time questions about a project's objects, for C++ callers and for scripts alike.
 * A script call first has its member name turned into an id by GetIDOfName, then InvokeMethodOrGet
 * converts the arguments and calls the same method a C++ caller would use. Both queries depend on
 * the held project: without one, the single look-up yields null while the listing throws.
 */
#include "core/project/project_object_design_service.h"

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/contracts/project_interface.h"
#include "core/project/project_object_list_impl.h"

namespace quillon {

namespace {

enum : DISPID { kDesignGetObjectList = 200, kDesignGetRegisteredObject = 201 };

}  // namespace

std::shared_ptr<IProjectObject> TKWProjectObjectDesignServiceImpl::GetRegisteredObject(const std::string& name,
                                                                                       const std::string& category) {
  auto service = FProject ? FProject->GetProjectObjectService() : nullptr;
  return service ? service->GetRegisteredObject(name, category) : nullptr;
}

// Copies the matches into a new list, so the caller holds a snapshot: objects registered later do
// not appear in it, though the objects themselves are shared with the project. A project that
// returns no list gives an empty result, not null.
std::shared_ptr<IProjectObjectList> TKWProjectObjectDesignServiceImpl::GetObjectList(const std::string& category) {
  if (!FProject) throw Exception("FProject is nil in TKWProjectObjectDesignServiceImpl.GetObjectList");
  auto result = std::make_shared<TKWProjectObjectList>();
  if (auto objects = FProject->GetProjectObjectList()) {
    for (int i = 0, n = objects->Get_Count(); i < n; ++i) {
      auto object = objects->ProjectObjects(i);
      if (SameText(object->Get_Category(), category)) result->AddObject(object);
    }
  }
  return result;
}

DISPID TKWProjectObjectDesignServiceImpl::GetIDOfName(std::string_view name) {
  if (SameText(name, "GetObjectList")) return kDesignGetObjectList;
  if (SameText(name, "GetRegisteredObject")) return kDesignGetRegisteredObject;
  return DISPID_UNKNOWN;
}

bool TKWProjectObjectDesignServiceImpl::InvokeMethodOrGet(DISPID id, TVariant& result,
                                                          const std::vector<TVariant>& args) {
  // Guards against reading past a short argument list; the second argument gets the same care
  // below.
  const TVariant first = args.empty() ? TVariant() : args[0];
  switch (id) {
    case kDesignGetObjectList:
      result = TVariant::FromDispatch(GetObjectList(first.ToString()));
      return true;
    case kDesignGetRegisteredObject:
      result = TVariant::FromDispatch(GetRegisteredObject(first.ToString(), args.size() > 1 ? args[1].ToString() : ""));
      return true;
    default:
      return false;
  }
}

}  // namespace quillon
