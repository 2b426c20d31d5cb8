#include "plugins/file/files/file_attribute_editor.h"

#include "core/base/names.h"
#include "core/base/reflection/property_info.h"
#include "plugins/file/files/file_attributes_action.h"

namespace quillon {

std::string TFileAttributeEditor::GetValue() const {
  if (!Component() || !Property()) return {};
  const auto values = GetValues();
  const int64_t ordinal = Property()->GetOrd(*Component());
  return ordinal >= 0 && ordinal < int64_t(values.size()) ? values[size_t(ordinal)] : std::string();
}

void TFileAttributeEditor::SetValue(const std::string& value) {
  if (!Component() || !Property()) return;
  TAttributeSetting setting = asNone;
  if (SameText(value, "SET")) setting = asSet;
  if (SameText(value, "CLEAR")) setting = asClear;
  Property()->SetOrd(*Component(), setting);
}

}  // namespace quillon
