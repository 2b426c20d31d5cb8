/*
 * Carries one status message as a list of lines plus a title and a tag, and exposes them as
 * properties. The text is not stored separately: it is split into lines when set and joined again
 * on each read, so edits to the lines show up in the text.
 */
#include "core/actions/action_status_message.h"

#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TActionStatusMessageScriptImpl) {
  c.Property("Lines", &TActionStatusMessageScriptImpl::GetLines);
  c.Property("MessageText", &TActionStatusMessageScriptImpl::GetMessageText,
             &TActionStatusMessageScriptImpl::SetMessageText);
  c.Property("MessageTitle", &TActionStatusMessageScriptImpl::GetMessageTitle,
             &TActionStatusMessageScriptImpl::SetMessageTitle);
  c.Property("StatusTag", &TActionStatusMessageScriptImpl::GetStatusTag,
             &TActionStatusMessageScriptImpl::SetStatusTag);
}

TActionStatusMessageScriptImpl::TActionStatusMessageScriptImpl(const std::string& messageText,
                                                               TStatusTag statusTag,
                                                               const std::string& messageTitle)
    : FMessageTitle(messageTitle), FStatusTag(statusTag) {
  FLines.SetLineBreak("\r\n");
  FLines.SetText(messageText);
}

// The break goes before each line but the first, so "a\nb" reads back as "a\r\nb" and an empty
// list gives an empty string.
std::string TActionStatusMessageScriptImpl::GetMessageText() const {
  std::string text;
  for (int i = 0; i < FLines.Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += FLines[i];
  }
  return text;
}

void TActionStatusMessageScriptImpl::SetMessageText(const std::string& value) { FLines.SetText(value); }

}  // namespace quillon
