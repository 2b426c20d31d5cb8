// The property-inspector editors the engine gives the IDE host, without a toolkit: each edits
// one property of one component and says which controls it needs. The host finds them by
// the editor class names that RegisterPropertyEditor hands its registrar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TObject;
class TPropertyInfo;

// The attribute sets the editors answer, as the inspector defines them.
inline constexpr uint32_t kEditorAttributesDialog = 8;     // a button that opens a dialog
inline constexpr uint32_t kEditorAttributesValueList = 2;  // a drop-down list of values

// The inspector's editor base: reads and writes the property as text. The component is not
// owned; the inspector keeps it alive while the editor lives.
class TDCDsgnPropertyEditor {
 public:
  TDCDsgnPropertyEditor(TObject* component, const TPropertyInfo* property)
      : component_(component), property_(property) {}
  virtual ~TDCDsgnPropertyEditor() = default;

  virtual uint32_t GetAttributes() const { return 0; }
  virtual std::string GetValue() const;
  virtual void SetValue(const std::string& value);
  // What the dialog button does; nothing by default.
  virtual void Edit() {}
  // The drop-down list's values; none by default.
  virtual std::vector<std::string> GetValues() const { return {}; }

 protected:
  TObject* Component() const { return component_; }
  const TPropertyInfo* Property() const { return property_; }

 private:
  TObject* component_;
  const TPropertyInfo* property_;
};

// Object and string-list properties: the inspector shows no text for them.
class TMyClassProperty : public TDCDsgnPropertyEditor {
 public:
  using TDCDsgnPropertyEditor::TDCDsgnPropertyEditor;
  std::string GetValue() const override { return {}; }
};

// A file name chosen in an open dialog that starts in the value's folder with the value preset.
class TFileNameEdit : public TDCDsgnPropertyEditor {
 public:
  using TDCDsgnPropertyEditor::TDCDsgnPropertyEditor;
  uint32_t GetAttributes() const override { return kEditorAttributesDialog; }
  void Edit() override;

  virtual std::string GetDefaultExtension() const { return "*.*"; }
  virtual std::string GetFilter() const { return "All Files(*.*)"; }
  virtual std::string GetTitle() const { return "Select File"; }

 protected:
  virtual bool IsSaveDialog() const { return false; }
};

// The same with a save dialog.
class TSaveAsEdit : public TFileNameEdit {
 public:
  using TFileNameEdit::TFileNameEdit;

 protected:
  bool IsSaveDialog() const override { return true; }
};

// A folder chosen in the folder dialog, the current value selected.
class TSelectDirectoryEditor : public TDCDsgnPropertyEditor {
 public:
  using TDCDsgnPropertyEditor::TDCDsgnPropertyEditor;
  uint32_t GetAttributes() const override { return kEditorAttributesDialog; }
  void Edit() override;
  virtual std::string GetTitle() const { return "Select Directory"; }
};

// Opens the action's property page named by the property's text; setting does nothing.
class TShowActionPropertiesEditor : public TDCDsgnPropertyEditor {
 public:
  using TDCDsgnPropertyEditor::TDCDsgnPropertyEditor;
  uint32_t GetAttributes() const override { return kEditorAttributesDialog; }
  void SetValue(const std::string&) override {}
  void Edit() override;
  virtual std::string GetPage() const { return GetValue(); }
};

// The name of one of the component's updatable variables, when the component expands text.
class TVariablesListPropertyEditor : public TDCDsgnPropertyEditor {
 public:
  using TDCDsgnPropertyEditor::TDCDsgnPropertyEditor;
  uint32_t GetAttributes() const override { return kEditorAttributesValueList; }
  std::vector<std::string> GetValues() const override;
  // A name of the list is kept; any other text sets the first name, or empty text.
  void SetValue(const std::string& value) override;
};

using TPropertyEditorFactory =
    std::function<std::unique_ptr<TDCDsgnPropertyEditor>(TObject* component, const TPropertyInfo* property)>;

// Editor classes by the names registrations use (any case); a second registration replaces.
void RegisterPropertyEditorClass(std::string_view name, TPropertyEditorFactory factory);
// The same for an editor class made from the component and the property alone.
template <class TEditor>
void RegisterPropertyEditorClass(std::string_view name) {
  RegisterPropertyEditorClass(name, [](TObject* component, const TPropertyInfo* property) {
    return std::make_unique<TEditor>(component, property);
  });
}
// None for a name not registered.
std::unique_ptr<TDCDsgnPropertyEditor> CreatePropertyEditor(std::string_view name, TObject* component,
                                                            const TPropertyInfo* property);

// One editor registration of the inspector: empty class and property names mean any.
struct TPropertyEditorRegistration {
  std::string PropertyType;
  std::string ComponentClass;
  std::string PropertyName;
  std::string EditorClass;
};
using TPropertyEditorRegistrationSink = std::function<void(const TPropertyEditorRegistration&)>;

// What the IDE host calls at start-up: registers the editor classes above by name and hands
// the sink the general registrations (TMyClassProperty for every object and string-list
// property of any class).
void RegisterDesignTimeEditors(const TPropertyEditorRegistrationSink& sink);

}  // namespace quillon
