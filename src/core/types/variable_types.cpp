#include "core/types/variable_types.h"

#include "core/base/exception.h"

namespace quillon {

std::string_view VariableTypeName(TVariableType type) {
  const auto& members = EnumInfo<TVariableType>().Members();
  const int ordinal = static_cast<int>(type);
  if (ordinal < 0 || ordinal >= static_cast<int>(members.size())) {
    throw Exception("Invalid Variable Type");
  }
  // Derived from the member names so that the display names and the stored names agree.
  return std::string_view(members[ordinal]).substr(2);
}

}  // namespace quillon
