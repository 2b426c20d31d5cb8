// One script-visible member of a class (reflected method or property, indexed property,
// registered script procedure or function) and the shared, numbered list of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "core/base/reflection/method_info.h"
#include "core/base/variant.h"
#include "core/scripting/core_scripting_service.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

class TPropertyInfo;

enum class TMemberType : uint8_t { mtRttiMember, mtScriptProc, mtScriptFunc };

struct TParamTypeRec {
  TTypeRef RttiType;
  uint16_t VarType = 0;
  std::string Name;
};
using TParamTypeList = std::vector<TParamTypeRec>;

// The automation type a parameter of that type is declared with; none for the kinds that are
// not listed (characters, sets, methods, pointers, ...).
std::optional<uint16_t> FindVarType(const TTypeRef& type);
// The method's parameters that have an automation type, in order.
TParamTypeList ListableParams(const TMethodInfo& method);
// Whether an argument of automation type actual may be passed for a parameter declared with
// type declared (strings count as 8 however they are held).
bool IsCompatibleVarType(uint16_t declared, uint16_t actual);

// Serves one indexed property of a class: the object is the one the wrapper exposes, the
// index the call's first argument.
class TIndexedPropertyAccessor {
 public:
  virtual ~TIndexedPropertyAccessor() = default;
  virtual void SetValue(const std::shared_ptr<IInterface>& object, const TVariant& index, const TVariant& value) = 0;
  virtual TVariant GetValue(const std::shared_ptr<IInterface>& object, const TVariant& index) = 0;
  // The default member (DISPID 0) of its wrapper.
  virtual bool IsDefault() { return false; }
  virtual bool CanGet() { return true; }
  virtual bool CanSet() { return true; }
};
// Makes one accessor; registered per class and property name.
using TIndexedPropertyAccessorClass = std::function<std::unique_ptr<TIndexedPropertyAccessor>()>;

struct TMemberData {
  const TMethodInfo* Member = nullptr;      // a reflected method, or
  const TPropertyInfo* Property = nullptr;  // a reflected property; neither for an indexed property
  std::optional<TParamTypeList> ccParamList;
  std::optional<TParamTypeList> ParamList;
  TIndexedPropertyAccessorClass AccessorClass;
  std::shared_ptr<TIndexedPropertyAccessor> Accessor;
  TScriptMethod ScriptMethod;  // a script function registered as a callable
  std::string Alias;
  TMemberType MemberType = TMemberType::mtRttiMember;

  bool IsIndexed() const noexcept { return !Member && !Property && !ScriptMethod; }
  TDispatchMemberKind Kind() const noexcept;
  // A deep copy: its own accessor of the same class.
  std::shared_ptr<TMemberData> Clone() const;
  const std::optional<TParamTypeList>& GetCodeCompletionParamList() const noexcept {
    return ccParamList ? ccParamList : ParamList;
  }
};

// The numbering of a member list, which depends on the list alone: every wrapper over the
// same list shares it.
struct TDispTable {
  std::vector<std::shared_ptr<const TMemberData>> Members;  // index is the DISPID; 0 may be empty
  NameMap<DISPID> Ids;
  DISPID NextId = 1;  // the first id after the members

  const TMemberData* Find(DISPID id) const noexcept {
    return id >= 0 && std::size_t(id) < Members.size() ? Members[std::size_t(id)].get() : nullptr;
  }
};

// Members by script name (case-insensitive), in the order they were added.
class TMemberList {
 public:
  bool Contains(std::string_view name) const { return byName_.count(std::string(name)) != 0; }
  const TMemberData* Find(std::string_view name) const;
  void Add(std::shared_ptr<TMemberData> member);
  const std::vector<std::shared_ptr<TMemberData>>& Members() const noexcept { return members_; }
  // The numbering for a wrapper; classMembers admits constructors and class methods.
  std::shared_ptr<const TDispTable> DispTable(bool classMembers) const;

 private:
  std::vector<std::shared_ptr<TMemberData>> members_;
  NameMap<std::size_t> byName_;
  mutable std::shared_ptr<const TDispTable> tables_[2];
};

}  // namespace quillon
