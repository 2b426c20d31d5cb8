/*
 * Routes every list edit of the compiler pages through one replaceable function, guarded by a
 * mutex, and falls back to the shared path dialog when none is installed.
 */
#include "plugins/dotnet/pages/compiler_path_editor.h"

#include <memory>
#include <mutex>
#include <utility>

#include "core/actions/action_interfaces.h"
#include "forms/dialogs/path_editor.h"

namespace quillon {

namespace {

std::mutex& EditorMutex() {
  static std::mutex mutex;
  return mutex;
}

TPathEditor& Editor() {
  static TPathEditor editor;
  return editor;
}

}  // namespace

TPathEditor SetCompilerPathEditor(TPathEditor editor) {
  std::lock_guard lock(EditorMutex());
  return std::exchange(Editor(), std::move(editor));
}

bool EditCompilerPath(IKWAction& action, std::string& text, const TPathEditRequest& request) {
  TPathEditor editor;
  {
    // Copied under the lock but called after it is released: the mutex is not recursive, so an
    // editor that called SetCompilerPathEditor would otherwise deadlock.
    std::lock_guard lock(EditorMutex());
    editor = Editor();
  }
  if (editor) return editor(action, text, request);
  // Not owned: the dialog lives only for this call, and the page's action outlives it.
  const std::shared_ptr<IInterface> expander(std::shared_ptr<void>(), static_cast<IInterface*>(&action));
  return EditPath(expander, text, request.Caption, request.GroupCaption, request.FileFilter, 0, request.Separator,
                  request.SelectFile ? poSelectFile : poSelectDir, request.HideBrowse);
}

}  // namespace quillon
