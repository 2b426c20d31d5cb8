/*
 * Gives the context objects their name and number lookup. A collection turns a name into an id
 * first, "count" or a position, and then answers that id; whether the position exists is checked
 * only in the second step.
 */
#include "core/scripting/meridian/meridian_context_base.h"

#include "core/base/convert.h"
#include "core/base/names.h"

#include <string>

namespace quillon {

TContextMinorVersion ContextMinorVersionOf(std::string_view text) {
  int number = -1;
  // Converting back to text admits only the plain spelling: "7" gives version 7, "07" gives
  // kUnknown.
  if (!TryStrToInt(text, number) || number < 0 || number > static_cast<int>(TContextMinorVersion::v10) ||
      std::to_string(number) != text) {
    return TContextMinorVersion::kUnknown;
  }
  return static_cast<TContextMinorVersion>(number);
}

DISPID TFMeridianContextBase::LookupMember(std::initializer_list<TMeridianMember> members, std::string_view name) {
  const std::string lower = LowerAscii(name);
  for (const TMeridianMember& member : members) {
    if (member.name == lower) return member.id;
  }
  return DISPID_UNKNOWN;
}

DISPID TMeridianCollectionBase::PositionId(std::string_view name) {
  int position = 0;
  if (!TryStrToInt(name, position)) return DISPID_UNKNOWN;
  // A negative position, or one past the id range, names no item; it must not land on 201.
  if (position < 0 || position > INT_MAX - kFirstItemId) return kFirstItemId - 1;
  return kFirstItemId + position;
}

DISPID TMeridianCollectionBase::GetIDOfName(std::string_view name) {
  if (LowerAscii(name) == "count") return kCountId;
  return PositionId(name);
}

bool TMeridianCollectionBase::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  if (id == kCountId) {
    result = TVariant(GetCount());
    return true;
  }
  // With two items, "5" gets id 505 and is refused here, as 5 is not below 2.
  if (id >= kFirstItemId && id - kFirstItemId < GetCount()) {
    result = ItemAt(id - kFirstItemId);
    return true;
  }
  return false;
}

}  // namespace quillon
