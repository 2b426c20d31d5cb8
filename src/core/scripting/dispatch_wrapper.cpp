/*
 * Lets scripts use a native object by number: GetIDsOfNames turns a name into an id, and Invoke
 * sends that id to MethodOrGet for reads and calls or to Put for assignments. Ids found in the
 * shared member table are properties, indexed properties or methods; ids from componentIdStart_
 * upwards are the object's children. Each access to the object first goes through Lock, because
 * native_ is a raw pointer that does not keep it alive. Objects that come back as results are
 * wrapped in turn.
 */
#include "core/scripting/dispatch_wrapper.h"

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/owned_children.h"
#include "core/scripting/property_variant.h"
#include "platform/dispatch/dispatch_invoke.h"

namespace quillon {

namespace {

constexpr uint16_t kStringVarType = 8;

bool IsIntegerVarType(uint16_t type) {
  switch (type) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// The argument as the parameter's invoker takes it: numbers as text for a text parameter, a
// script object made here as the native object behind it.
TVariant ConvertArgument(const TVariant& arg, const TParamTypeRec& param) {
  // A script passing 42 to a text parameter thus delivers "42". Floating-point values are not
  // turned into text here.
  if (param.VarType == kStringVarType && IsIntegerVarType(arg.VarType())) return TVariant(arg.ToString());
  if (arg.VarType() == varDispatch) {
    if (auto wrapper = Supports<IDispatchWrapper>(arg.ToDispatch())) return TVariant::FromDispatch(wrapper->GetObject());
  }
  return arg;
}

TVariant ObjectResult(const TVariant& value, bool owning) {
  auto object = value.ToDispatch();
  if (!object) return TVariant::Null();
  auto script = TDispatchWrapperRegistry::GetDispatchWrapper(object, owning);
  return script ? TVariant::FromDispatch(script) : TVariant::Null();
}

// A reflected method's result in the form scripts receive it.
TVariant MethodResult(const TMethodInfo& method, const TVariant& value) {
  if (value.IsEmpty() || !method.ResultType()) return TVariant::Null();
  switch (method.ResultType()->Kind) {
    case TTypeKind::tkClass:
      // A constructor's new object has no other owner yet, so its wrapper must own it; held
      // weakly, it would be destroyed as soon as this result is released. Objects from other
      // methods stay with their owners.
      return ObjectResult(value, method.Kind() == TMethodKind::mkConstructor);
    case TTypeKind::tkInterface:
      // An interface that cannot be wrapped reads as null in the script instead of failing the
      // whole call. For class results the exception passes on.
      try {
        return ObjectResult(value, false);
      } catch (const std::exception&) {
        return TVariant::Null();
      }
    // These kinds have no form a script could receive, so the call succeeds with null.
    case TTypeKind::tkSet:
    case TTypeKind::tkRecord:
    case TTypeKind::tkArray:
    case TTypeKind::tkPointer:
    case TTypeKind::tkMethod:
    case TTypeKind::tkProcedure:
      return TVariant::Null();
    case TTypeKind::tkDynArray:
      return value.IsArray() ? value : TVariant::Null();
    default:
      return value;
  }
}

}  // namespace

TDispatchWrapper::TDispatchWrapper(const std::shared_ptr<IInterface>& object, TObject& native,
                                   std::shared_ptr<const TDispTable> members, bool ownsObject)
    : weak_(object), native_(&native), members_(std::move(members)) {
  // The weak reference is set in both cases and is what Lock and GetObject read; the strong one
  // merely keeps the object alive as long as the wrapper.
  if (ownsObject) strong_ = object;
  if (auto children = Supports<IOwnedChildren>(object)) {
    // One id is left out between the members and the children.
    componentIdStart_ = members_->NextId + 1;
    const int32_t count = children->GetChildCount();
    // Ids follow the child's position. With NextId at 10 the children start at 11, so the third
    // child gets 13.
    for (int32_t i = 0; i < count; ++i) childIds_[children->GetChildName(i)] = componentIdStart_ + i;
  }
}

TDispatchWrapper::TDispatchWrapper(std::shared_ptr<const TDispTable> members) : members_(std::move(members)) {}

std::shared_ptr<IInterface> TDispatchWrapper::GetObject() { return weak_.lock(); }

std::shared_ptr<IInterface> TDispatchWrapper::Lock() const {
  // A wrapper over a class has no object, so null is a normal answer here and not an error; its
  // constructors and class methods run without one.
  if (!native_) return nullptr;
  std::shared_ptr<IInterface> alive = weak_.lock();
  if (!alive) throw Exception("The object of this script object no longer exists");
  return alive;
}

HRESULT TDispatchWrapper::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return E_NOTIMPL;
}

HRESULT TDispatchWrapper::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) {
  if (names.empty()) return E_INVALIDARG;
  ids.assign(names.size(), DISPID_UNKNOWN);
  DISPID id = DISPID_UNKNOWN;
  // Children are looked up first, so a child hides a member of the same name.
  if (auto child = childIds_.find(names.front()); child != childIds_.end()) {
    id = child->second;
  } else if (auto member = members_->Ids.find(names.front()); member != members_->Ids.end()) {
    id = member->second;
  }
  if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  // Named arguments are not supported: their names cannot be resolved.
  if (names.size() > 1) return DISP_E_UNKNOWNNAME;
  // Written last, so that on every failure above the caller finds DISPID_UNKNOWN in all the ids.
  ids.front() = id;
  return S_OK;
}

TDispatchMemberKind TDispatchWrapper::GetMemberKind(DISPID id) {
  if (const TMemberData* member = members_->Find(id)) return member->Kind();
  if (componentIdStart_ != -1 && id >= componentIdStart_) return TDispatchMemberKind::Property;
  return TDispatchMemberKind::Unknown;
}

HRESULT TDispatchWrapper::Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                                 TExcepInfo* excepInfo) {
  return RouteInvoke(
      id, flags, params, result, excepInfo, /*refuseNamedArgs=*/true,
      [&](TVariant& value, std::vector<TVariant>& args) { return MethodOrGet(id, value, args); },
      [&](const TVariant& value, std::vector<TVariant>& index) { return Put(id, value, index); });
}

TVariant TDispatchWrapper::ChildWrapper(DISPID id) {
  auto alive = Lock();
  auto children = Supports<IOwnedChildren>(alive);
  // Reverses the numbering of the constructor: with a start of 11, id 13 asks for child 2.
  auto child = children->GetChild(id - componentIdStart_);
  auto script = TDispatchWrapperRegistry::GetDispatchWrapper(child, false);
  return script ? TVariant::FromDispatch(script) : TVariant::Null();
}

HRESULT TDispatchWrapper::MethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  // Turns away DISPID_UNKNOWN and the other negative ids before any table is searched.
  if (id < 0) return DISP_E_MEMBERNOTFOUND;
  const TMemberData* member = members_->Find(id);
  if (!member) {
    if (componentIdStart_ == -1 || id < componentIdStart_) return DISP_E_MEMBERNOTFOUND;
    result = ChildWrapper(id);
    return S_OK;
  }
  // Held until the method returns, so the object survives even if the script code it calls drops
  // the last other reference.
  std::shared_ptr<IInterface> alive = Lock();
  if (member->Property) {
    result = PropertyToVariant(*native_, *member->Property, alive);
    return S_OK;
  }
  if (member->IsIndexed()) {
    if (!member->Accessor) return DISP_E_TYPEMISMATCH;
    if (args.empty()) return DISP_E_MEMBERNOTFOUND;
    // One index is used; further arguments are ignored.
    result = member->Accessor->GetValue(alive, args.front());
    return S_OK;
  }
  return CallMethod(*member, result, args);
}

HRESULT TDispatchWrapper::CallMethod(const TMemberData& member, TVariant& result, const std::vector<TVariant>& args) {
  // Set first so that a procedure, or a function that yields nothing, answers null and not an
  // empty variant.
  result = TVariant::Null();
  if (member.ScriptMethod) {
    TVariant value = member.ScriptMethod(*native_, args);
    if (!value.IsEmpty()) result = std::move(value);
    return S_OK;
  }
  const TMethodInfo& method = *member.Member;
  // Constructors and class methods get no instance, even when called through a wrapper that has
  // one.
  TObject* self = method.Kind() == TMethodKind::mkProcedure || method.Kind() == TMethodKind::mkFunction ? native_
                                                                                                       : nullptr;
  if (member.MemberType != TMemberType::mtRttiMember) {
    // Script procedures and functions take every argument as one array, unchecked.
    TVariant value = method.Invoke(self, {TVariant::Array(args)});
    if (member.MemberType == TMemberType::mtScriptFunc && !value.IsEmpty()) result = std::move(value);
    return S_OK;
  }
  std::vector<TVariant> converted;
  if (!args.empty()) {
    if (!member.ParamList || member.ParamList->size() != args.size()) return DISP_E_BADPARAMCOUNT;
    converted.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      const TParamTypeRec& param = (*member.ParamList)[i];
      // Checked against the type the script passed, before conversion, so a mismatch is reported
      // without the method having run.
      if (!IsCompatibleVarType(param.VarType, args[i].VarType())) return DISP_E_TYPEMISMATCH;
      converted.push_back(ConvertArgument(args[i], param));
    }
  }
  result = MethodResult(method, method.Invoke(self, converted));
  return S_OK;
}

HRESULT TDispatchWrapper::Put(DISPID id, const TVariant& value, const std::vector<TVariant>& index) {
  const TMemberData* member = members_->Find(id);
  // Children are not in the member table, so assigning to one ends here; assigning to a method
  // falls through to the same error at the end.
  if (!member) return E_FAIL;
  if (member->Property) {
    // Not read again, but it keeps the object behind native_ alive while the property's setter
    // runs.
    std::shared_ptr<IInterface> alive = Lock();
    return VariantToProperty(*native_, *member->Property, value) ? S_OK : DISP_E_TYPEMISMATCH;
  }
  if (member->IsIndexed()) {
    if (!member->Accessor || index.empty()) return E_FAIL;
    member->Accessor->SetValue(Lock(), index.front(), value);
    return S_OK;
  }
  return E_FAIL;
}

}  // namespace quillon
