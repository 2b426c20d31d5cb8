#include "core/actions/objects/trigger_files_iterator_action.h"

#include <exception>

#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TTrigerFilesIteratorAction) {
  using T = TTrigerFilesIteratorAction;
  c.SerializeAs("action.kwserver.triggerfiles.iterate");
  c.Property("FileNameVariable", &T::GetFileNameVariable, &T::SetFileNameVariable).TypeName("TVariableName");
  c.Property("VersionVariable", &T::VersionVariable).TypeName("TVariableName");
  c.Property("UserNameVariable", &T::UserNameVariable).TypeName("TVariableName");
  c.Property("CommentVariable", &T::CommentVariable).TypeName("TVariableName");
  c.Property("ActionVariable", &T::ActionVariable).TypeName("TVariableName");
}

void TTrigerFilesIteratorAction::SetFileNameVariable(const std::string& value) {
  FFileNameVariable = value;
  SetKWVariable(value);
}

bool TTrigerFilesIteratorAction::BeforeFirstIteration() {
  try {
    if (!TKWBaseIterator::BeforeFirstIteration()) return false;
    const int32_t count = TriggerFiles()->GetCount();
    SetIterationCount(count);
    SendMessage(std::to_string(count) + " items in Trigger Files", TStatusTag::Information);
    return true;
  } catch (const std::exception& e) {
    SendMessage(std::string("Error initialising: ") + e.what(), TStatusTag::Error);
    return false;
  }
}

TVariant TTrigerFilesIteratorAction::GetCurrentValue() {
  try {
    auto item = TriggerFiles()->GetItem(GetCurrentIteration() - 1);
    if (!item) throw Exception("No trigger file at position " + std::to_string(GetCurrentIteration()));
    const std::pair<const std::string&, std::string> fields[] = {
        {FFileNameVariable, item->GetFileName()}, {VersionVariable, item->GetVersion()},
        {UserNameVariable, item->GetUserName()},  {CommentVariable, item->GetComment()},
        {ActionVariable, item->GetAction()},
    };
    for (const auto& [variable, value] : fields) {
      if (!variable.empty()) SetVariable(variable, TVariant(value));
    }
    return TVariant(item->GetFileName());
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error Setting Variable: ") + e.what());
  }
}

void TTrigerFilesIteratorAction::GetHiddenProperties(TStringList& list) {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("KWVariable");
}

}  // namespace quillon
