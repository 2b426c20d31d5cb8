/*
 * Decides which members of a class scripts can reach, how their parameter types map to automation
 * types, and which number each member answers to. TMemberList keeps members in the order added,
 * with a name index beside them, and builds its numbered tables on demand. Adding a member
 * discards those tables, so the next DispTable call numbers the list afresh.
 */
#include "core/scripting/member_data.h"

#include <algorithm>
#include <initializer_list>

namespace quillon {

namespace {

// FindVarType declares every string kind with this type, and IsCompatibleVarType folds actual
// string types into it, so the two must agree.
constexpr uint16_t kMemberStringVarType = 8;

bool InGroup(uint16_t a, uint16_t b, std::initializer_list<uint16_t> group) {
  auto has = [&](uint16_t t) { return std::find(group.begin(), group.end(), t) != group.end(); };
  return has(a) && has(b);
}

// Methods every object has that scripts must never call.
bool IsLifetimeMethod(const std::string& name) {
  return name == "AfterConstruction" || name == "BeforeDestruction" || name == "CleanupInstance" ||
         name == "FreeInstance" || name == "Free";
}

// Entries without a reflected method, such as properties and script callables, pass; method kinds
// other than procedure and function pass only for classMembers.
bool Admitted(const TMemberData& member, bool classMembers) {
  if (!member.Member) return true;
  switch (member.Member->Kind()) {
    case TMethodKind::mkProcedure:
    case TMethodKind::mkFunction:
      return !IsLifetimeMethod(member.Member->Name());
    default:
      return classMembers;
  }
}

}  // namespace

std::optional<uint16_t> FindVarType(const TTypeRef& type) {
  switch (type.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkInt64:
      switch (type.Size) {
        case 1: return varShortInt;
        case 2: return varSmallint;
        case 4: return varInteger;
        // Sizes other than 1, 2 and 4 are declared as 64-bit.
        default: return varInt64;
      }
    case TTypeKind::tkFloat:
      return type.Size == 4 ? varSingle : varDouble;
    case TTypeKind::tkClass:
    case TTypeKind::tkRecord:
    case TTypeKind::tkInterface:
    case TTypeKind::tkDynArray:
    case TTypeKind::tkClassRef:
      return varDispatch;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return kMemberStringVarType;
    case TTypeKind::tkVariant:
      return varVariant;
    default:
      return std::nullopt;
  }
}

// Parameters without an automation type are skipped, so an entry's position here can differ from
// its position in the method.
TParamTypeList ListableParams(const TMethodInfo& method) {
  TParamTypeList list;
  for (const TParamInfo& p : method.Params()) {
    if (auto type = FindVarType(p.Type)) list.push_back(TParamTypeRec{p.Type, *type, p.Name});
  }
  return list;
}

// Groups do not mix: an integer argument fits a declared varBoolean, but not a declared varDouble.
bool IsCompatibleVarType(uint16_t declared, uint16_t actual) {
  if (actual == varUString || actual == varString) actual = kMemberStringVarType;
  if (declared == actual || declared == varVariant) return true;
  // Integers and Booleans; unsigned constants are integers too.
  if (InGroup(declared, actual, {varSmallint, varInteger, varBoolean, varShortInt, varByte, varWord, varLongWord,
                                 varInt64, varUInt64})) {
    return true;
  }
  // An empty argument may stand for an object.
  if (InGroup(declared, actual, {varEmpty, varDispatch, varUnknown})) return true;
  return InGroup(declared, actual, {varSingle, varDouble, varDate});
}

TDispatchMemberKind TMemberData::Kind() const noexcept {
  return Member || ScriptMethod ? TDispatchMemberKind::Method : TDispatchMemberKind::Property;
}

std::shared_ptr<TMemberData> TMemberData::Clone() const {
  auto copy = std::make_shared<TMemberData>(*this);
  // The member-wise copy shares the accessor pointer; a fresh accessor keeps the copy's state
  // apart from the original's.
  if (AccessorClass) copy->Accessor = AccessorClass();
  return copy;
}

const TMemberData* TMemberList::Find(std::string_view name) const {
  auto found = byName_.find(std::string(name));
  return found == byName_.end() ? nullptr : members_[found->second].get();
}

void TMemberList::Add(std::shared_ptr<TMemberData> member) {
  // The index is taken before the append, so size() is the new member's position. emplace keeps an
  // existing entry, so Find goes on returning the first member of a given name.
  byName_.emplace(member->Alias, members_.size());
  members_.push_back(std::move(member));
  tables_[0].reset();
  tables_[1].reset();
}

// With a method A, a default indexed property B and a method C, the ids are A 1, B 0 and C 2, and
// NextId ends at 3. Members not admitted use up no number, so an id is only meaningful with the
// table it came from.
std::shared_ptr<const TDispTable> TMemberList::DispTable(bool classMembers) const {
  auto& slot = tables_[classMembers ? 1 : 0];
  if (slot) return slot;
  auto table = std::make_shared<TDispTable>();
  table->Members.emplace_back();  // DISPID 0 until a default member takes it
  bool haveDefault = false;
  for (const auto& member : members_) {
    if (!Admitted(*member, classMembers)) continue;
    DISPID id;
    // Only the first default member takes id 0; later ones are numbered like the rest. IsIndexed
    // looks only at what is unset, so the accessor needs its own null check.
    if (!haveDefault && member->IsIndexed() && member->Accessor && member->Accessor->IsDefault()) {
      haveDefault = true;
      id = DISPID_VALUE;
      table->Members[0] = member;
    } else {
      id = table->NextId++;
      table->Members.push_back(member);
    }
    table->Ids[member->Alias] = id;
  }
  slot = table;
  return table;
}

}  // namespace quillon
