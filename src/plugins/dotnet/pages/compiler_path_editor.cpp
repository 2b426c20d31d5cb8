#include "plugins/dotnet/pages/compiler_path_editor.h"

#include <mutex>
#include <utility>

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
    std::lock_guard lock(EditorMutex());
    editor = Editor();
  }
  return editor && editor(action, text, request);
}

}  // namespace quillon
