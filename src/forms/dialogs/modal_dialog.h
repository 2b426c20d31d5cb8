// The shared dialogs as models the IDE host draws: the host shows one modally, lets the user
// drive it and answers whether it closed with OK. Tests drive the models in the host's place.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace quillon {

class TDialogModel {
 public:
  TDialogModel(std::string className, std::string caption)
      : className_(std::move(className)), caption_(std::move(caption)) {}
  virtual ~TDialogModel() = default;
  TDialogModel(const TDialogModel&) = delete;
  TDialogModel& operator=(const TDialogModel&) = delete;

  // The form's class, by which the host knows what to draw.
  const std::string& ClassName() const { return className_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int helpContext) { helpContext_ = helpContext; }

 private:
  std::string className_;
  std::string caption_;
  int helpContext_ = 0;
};

// Shows the dialog and answers true when the user closed it with OK.
using TShowModalMethod = std::function<bool(TDialogModel& dialog)>;

// Installed by the IDE host (or a test); an empty method removes it.
void SetShowModalMethod(TShowModalMethod method);
// Without a host nothing is shown and the dialog answers as if cancelled.
bool ShowModal(TDialogModel& dialog);

// The boxes the dialogs report through the host's message-box hook.
void ShowErrorBox(const std::string& text);
void ShowInformationBox(const std::string& text);

}  // namespace quillon
