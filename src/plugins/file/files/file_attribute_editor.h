// The inspector's drop-down of an attribute setting: "Don't Touch", "Set" or "Clear", with
// typed text taken without regard to case.
#pragma once

#include <string>
#include <vector>

#include "core/design/property_editors.h"

namespace quillon {

class TFileAttributeEditor : public TDCDsgnPropertyEditor {
 public:
  using TDCDsgnPropertyEditor::TDCDsgnPropertyEditor;
  uint32_t GetAttributes() const override { return kEditorAttributesValueList; }
  std::vector<std::string> GetValues() const override { return {"Don't Touch", "Set", "Clear"}; }
  std::string GetValue() const override;
  // "Set" and "Clear" choose those settings; any other text leaves the attribute untouched.
  void SetValue(const std::string& value) override;
};

}  // namespace quillon
