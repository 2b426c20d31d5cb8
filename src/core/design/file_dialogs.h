// The dialogs of the IDE host (files, folders, a line of text, the variable editor) behind a
// narrow interface: the engine only says what to show and reads what the user chose.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

enum class TFileDialogKind { Open, Save, Folder };

// Open options: the user may choose several files; only an existing file may be chosen.
inline constexpr uint32_t kOpenOptionAllowMultiSelect = 1u << 6;
inline constexpr uint32_t kOpenOptionFileMustExist = 1u << 9;

struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string FileName;  // preset in the name field
  std::string InitialDir;
  std::string Filter;  // "Text (*.txt)|*.txt|..."
  std::string Title;
  std::string DefaultExt;
  uint32_t Options = 0;
  uint32_t OptionsEx = 0;
  int32_t HelpContext = 0;
};

struct TFileDialogAnswer {
  bool Confirmed = false;
  std::vector<std::string> Files;  // one, or several with multi-select; a folder for Folder
  int FilterIndex = 1;             // the chosen filter entry, from 1
};

class IFileDialogs : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B0E5B0D6-37B2-4E51-9C0B-6C1F7D2A4E90}";
  virtual TFileDialogAnswer Show(const TFileDialogRequest& request) = 0;
  // Asks for one line of text, prefilled with value; true, and value the answer, when the user
  // confirmed.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // Opens the host's editor of the project's variables.
  virtual void ShowVariableEditor() = 0;
};

// Installed by the IDE host; with none installed nothing is shown and every dialog answers
// "not confirmed", leaving the value as it was.
void SetFileDialogs(std::shared_ptr<IFileDialogs> dialogs);
TFileDialogAnswer ShowFileDialog(const TFileDialogRequest& request);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
void ShowVariableEditor();

}  // namespace quillon
