/*
 * Gives a project, or the proxy of an included one, its registration, look-up and locking of
 * objects. Changes and duplicate checks concern the own list alone, while look-up and acquisition
 * try that list first and then the root project's service, if there is a root. An own object
 * therefore hides a root object of the same name and category. Releasing goes to both places.
 */
#include "core/project/project_object_service.h"

#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/contracts/project_interface.h"

namespace quillon {

namespace {

// The members count up from 201, so inserting or reordering one shifts the ids that follow and
// breaks the numbers listed with the class.
enum : DISPID {
  kRegisterObject = 201,
  kUnRegisterObject,
  kGetRegisteredObject,
  kIsDuplicateObject,
  kAquireProjectObject,
  kReleaseObject
};

// Lets a script call with too few arguments go on with an empty variant instead of reading past
// the vector.
TVariant Arg(const std::vector<TVariant>& args, std::size_t index) {
  return index < args.size() ? args[index] : TVariant();
}

}  // namespace

TKWProjectObjectServiceImpl::TKWProjectObjectServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> list,
                                                         std::shared_ptr<IKWProject> rootProject)
    : FProjObjList(std::move(list)), FRootProject(std::move(rootProject)) {}

// The root's service is asked for anew at each call and not stored; null means there is nothing to
// fall back on.
std::shared_ptr<IProjectObjectService> TKWProjectObjectServiceImpl::RootService() const {
  return FRootProject ? FRootProject->GetProjectObjectService() : nullptr;
}

void TKWProjectObjectServiceImpl::RegisterObject(const std::shared_ptr<IProjectObject>& object) {
  FProjObjList->AddObject(object);
}

// Removal goes by name and category, not by pointer, so the entry that leaves the list need not be
// the very object passed in.
void TKWProjectObjectServiceImpl::UnRegisterObject(const std::shared_ptr<IProjectObject>& object) {
  if (object) FProjObjList->DeleteObject(object->Get_Name(), object->Get_Category());
}

std::shared_ptr<IProjectObject> TKWProjectObjectServiceImpl::GetRegisteredObject(const std::string& name,
                                                                                 const std::string& category) {
  if (auto found = FProjObjList->GetObjectByName(name, category)) return found;
  auto root = RootService();
  return root ? root->GetRegisteredObject(name, category) : nullptr;
}

// The root is left out on purpose of the check: a name used there counts as free here, and the new
// object then takes precedence in look-ups through this service.
bool TKWProjectObjectServiceImpl::IsDuplicateObject(const std::string& name, const std::string& category) {
  return FProjObjList->IsDuplicateObject(name, category);
}

std::shared_ptr<IProjectObject> TKWProjectObjectServiceImpl::AquireProjectObject(const std::string& name,
                                                                                 const std::string& category) {
  // Null from the own list means the name is absent and nothing was locked, so going on to the
  // root cannot leave a second lock behind.
  if (auto found = FProjObjList->AquireObject(name, category)) return found;
  auto root = RootService();
  return root ? root->AquireProjectObject(name, category) : nullptr;
}

// Nothing here records whether the object was acquired from the own list or from the root, so the
// release is passed to both.
void TKWProjectObjectServiceImpl::ReleaseObject(const std::shared_ptr<IProjectObject>& object) {
  FProjObjList->ReleaseObject(object);
  if (auto root = RootService()) root->ReleaseObject(object);
}

DISPID TKWProjectObjectServiceImpl::GetIDOfName(std::string_view name) {
  static constexpr std::pair<std::string_view, DISPID> kMembers[] = {
      {"RegisterObject", kRegisterObject},           {"UnRegisterObject", kUnRegisterObject},
      {"GetRegisteredObject", kGetRegisteredObject}, {"IsDuplicateObject", kIsDuplicateObject},
      {"AquireProjectObject", kAquireProjectObject}, {"ReleaseObject", kReleaseObject}};
  for (const auto& [member, id] : kMembers) {
    if (SameText(name, member)) return id;
  }
  return DISPID_UNKNOWN;
}

bool TKWProjectObjectServiceImpl::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  switch (id) {
    case kRegisterObject:
    case kUnRegisterObject:
    case kReleaseObject: {
      // All three calls take the object itself, not its name, so the script value must hold a
      // dispatch object that is also an IProjectObject.
      auto object = std::dynamic_pointer_cast<IProjectObject>(Arg(args, 0).ToDispatch());
      if (!object) return false;  // not a project object: the call is not handled
      if (id == kRegisterObject) RegisterObject(object);
      if (id == kUnRegisterObject) UnRegisterObject(object);
      if (id == kReleaseObject) ReleaseObject(object);
      return true;
    }
    case kGetRegisteredObject:
      result = TVariant::FromDispatch(GetRegisteredObject(Arg(args, 0).ToString(), Arg(args, 1).ToString()));
      return true;
    case kIsDuplicateObject:
      result = TVariant(IsDuplicateObject(Arg(args, 0).ToString(), Arg(args, 1).ToString()));
      return true;
    case kAquireProjectObject:
      result = TVariant::FromDispatch(AquireProjectObject(Arg(args, 0).ToString(), Arg(args, 1).ToString()));
      return true;
    default:
      return false;
  }
}

}  // namespace quillon
