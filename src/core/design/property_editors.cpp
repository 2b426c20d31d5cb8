/*
 * Edits component properties as text and creates the editors by class name. The file and folder
 * editors read the current text, show a host dialog and write back only a confirmed choice, so
 * cancelling leaves the property untouched. RegisterDesignTimeEditors fills a mutex-guarded map of
 * factories that CreatePropertyEditor looks up, so it has to run before the host asks for one of
 * these editors.
 */
#include "core/design/property_editors.h"

#include <map>
#include <mutex>
#include <utility>

#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"
#include "core/design/design_hooks.h"
#include "core/design/file_dialogs.h"
#include "core/options/option_string_expand.h"
#include "core/serialization/rtti.h"
#include "core/utils/file_name_text.h"

namespace quillon {
namespace {

// The folder dialog's options: the current folder selected, new folders allowed.
constexpr uint32_t kBrowseDirectoryOptions = 257;

struct TEditorClasses {
  std::mutex mutex;
  std::map<std::string, TPropertyEditorFactory, NameLess> factories;
};

TEditorClasses& EditorClasses() {
  static TEditorClasses classes;
  return classes;
}

}  // namespace

std::string TDCDsgnPropertyEditor::GetValue() const {
  // Without a component or a property the text reads as empty, and SetValue does nothing.
  return component_ && property_ ? GetPropAsString(*component_, property_) : std::string();
}

void TDCDsgnPropertyEditor::SetValue(const std::string& value) {
  if (component_ && property_) SetPropAsString(*component_, property_, value);
}

void TFileNameEdit::Edit() {
  const std::string value = GetValue();
  TFileDialogRequest request;
  request.Kind = IsSaveDialog() ? TFileDialogKind::Save : TFileDialogKind::Open;
  request.FileName = value;
  request.InitialDir = ExtractFilePath(value);
  request.DefaultExt = GetDefaultExtension();
  request.Filter = GetFilter();
  request.Title = GetTitle();
  const TFileDialogAnswer answer = ShowFileDialog(request);
  // Both tests are needed, since front() must not be called on an empty list. SetValue is virtual,
  // so a derived editor's override sees the chosen name.
  if (answer.Confirmed && !answer.Files.empty()) SetValue(answer.Files.front());
}

void TSelectDirectoryEditor::Edit() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Folder;
  request.FileName = GetValue();
  // The value is itself a folder, so all of it is the starting place, not just its path part as
  // for a file.
  request.InitialDir = request.FileName;
  request.Title = GetTitle();
  request.Options = kBrowseDirectoryOptions;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (answer.Confirmed && !answer.Files.empty()) SetValue(answer.Files.front());
}

void TShowActionPropertiesEditor::Edit() {
  if (const TKWShowActionPropertiesMethod show = KWShowActionPropertiesMethod()) show(GetPage());
}

std::vector<std::string> TVariablesListPropertyEditor::GetValues() const {
  // A cross-cast, since TObject says nothing about expanding text; a null component also gives
  // null here and ends in an empty list.
  auto* expander = dynamic_cast<IStringExpand*>(Component());
  if (!expander) return {};
  TStringList list;
  expander->GetVariablesList(list, true, TVariableScopes{}, false, TVariableTypes{});
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

void TVariablesListPropertyEditor::SetValue(const std::string& value) {
  const std::vector<std::string> names = GetValues();
  for (const std::string& name : names) {
    // The match ignores letter case but the text is stored as given: with "Path" in the list,
    // "PATH" is kept as "PATH". Naming the base class keeps the call from recursing into this
    // override.
    if (SameText(name, value)) return TDCDsgnPropertyEditor::SetValue(value);
  }
  // The list is also empty when the component is no expander, and then whatever text is given
  // clears the property.
  TDCDsgnPropertyEditor::SetValue(names.empty() ? std::string() : names.front());
}

void RegisterPropertyEditorClass(std::string_view name, TPropertyEditorFactory factory) {
  std::lock_guard lock(EditorClasses().mutex);
  EditorClasses().factories[std::string(name)] = std::move(factory);
}

std::unique_ptr<TDCDsgnPropertyEditor> CreatePropertyEditor(std::string_view name, TObject* component,
                                                            const TPropertyInfo* property) {
  // The factory is copied out and called after the lock is released, because the mutex is not
  // recursive and an editor's constructor may itself register or create editors.
  TPropertyEditorFactory factory;
  {
    std::lock_guard lock(EditorClasses().mutex);
    auto found = EditorClasses().factories.find(std::string(name));
    if (found == EditorClasses().factories.end()) return nullptr;
    factory = found->second;
  }
  return factory(component, property);
}

void RegisterDesignTimeEditors(const TPropertyEditorRegistrationSink& sink) {
  RegisterPropertyEditorClass<TMyClassProperty>("TMyClassProperty");
  RegisterPropertyEditorClass<TFileNameEdit>("TFileNameEdit");
  RegisterPropertyEditorClass<TSaveAsEdit>("TSaveAsEdit");
  RegisterPropertyEditorClass<TSelectDirectoryEditor>("TSelectDirectoryEditor");
  RegisterPropertyEditorClass<TShowActionPropertiesEditor>("TShowActionPropertiesEditor");
  RegisterPropertyEditorClass<TVariablesListPropertyEditor>("TVariablesListPropertyEditor");
  // Without a sink the classes are still registered by name. They come before the sink calls, so a
  // sink can create the editor it is told of at once.
  if (!sink) return;
  sink({"TObject", {}, {}, "TMyClassProperty"});
  sink({"TStrings", {}, {}, "TMyClassProperty"});
}

}  // namespace quillon
