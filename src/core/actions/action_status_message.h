// One log message of an action on its way through the action's OnStatusMessage script: the
// script reads and may rewrite its text, lines and tag before the message reaches the log.
#pragma once

#include <string>

#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"
#include "core/base/weak_referenced_object.h"
#include "core/types/action_types.h"

namespace quillon {

class TActionStatusMessageScriptImpl : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TActionStatusMessageScriptImpl, TObject)

 public:
  TActionStatusMessageScriptImpl(const std::string& messageText, TStatusTag statusTag,
                                 const std::string& messageTitle);

  // The message split at CR LF, LF or CR; scripts may edit the lines in place.
  const TStringList& GetLines() const { return FLines; }
  TStringList& Lines() noexcept { return FLines; }
  // The lines joined by CR LF, without a line break after the last one.
  std::string GetMessageText() const;
  void SetMessageText(const std::string& value);
  const std::string& GetMessageTitle() const { return FMessageTitle; }
  void SetMessageTitle(const std::string& value) { FMessageTitle = value; }
  TStatusTag GetStatusTag() const { return FStatusTag; }
  void SetStatusTag(TStatusTag value) { FStatusTag = value; }

 private:
  TStringList FLines;
  std::string FMessageTitle;
  TStatusTag FStatusTag;
};

}  // namespace quillon
