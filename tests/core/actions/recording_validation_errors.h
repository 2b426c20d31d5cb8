// Validation sinks for tests of what actions report while validating: one action's problems
// kept as "caption=message" lines, and a list that keeps each action with its sink.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"

namespace quillon::testing {

// Problems live in Lines alone: AddError appends there and ClearErrors empties it, while the
// interface's remaining getters give fixed answers. A test therefore reads Lines directly.
class TRecordingValidationError : public IKWActionValidationError {
 public:
  // The interface argument is ignored, and nothing is escaped: caption "Name" with message "a=b"
  // is kept as "Name=a=b".
  void AddError(const std::string& caption, const std::string& message, const std::shared_ptr<IInterface>&) override {
    Lines.push_back(caption + "=" + message);
  }
  std::string GetActionID() override { return {}; }
  std::string GetActionListID() override { return {}; }
  std::string GetActionDesc() override { return {}; }
  std::string GetActionListName() override { return {}; }
  // Returns a reference, so a member has to back it. AddError does not write to this list, so
  // recorded problems don't show up here.
  TStringList& GetErrors() override { return unused_; }
  std::string GetErrorOption(int) override { return {}; }
  void ClearErrors() override { Lines.clear(); }
  int GetImageIndex() override { return -1; }

  std::vector<std::string> Lines;

 private:
  TStringList unused_;
};

class TRecordingErrorList : public IKWActionValidateErrorList {
 public:
  // The sink is shared between Entries and the caller, so lines an action adds after this returns
  // are visible through Entries. Adding the same action twice makes two entries.
  std::shared_ptr<IKWActionValidationError> AddActionValidationError(const std::shared_ptr<IKWAction>& action) override {
    auto entry = std::make_shared<TRecordingValidationError>();
    Entries.emplace_back(action, entry);
    return entry;
  }
  // Matches by sink identity, not by action, so another entry for the same action stays.
  void Remove(const std::shared_ptr<IKWActionValidationError>& entry) override {
    std::erase_if(Entries, [&](const auto& e) { return e.second == entry; });
  }
  int GetErrorCount() override { return int(Entries.size()); }
  void Clear() override { Entries.clear(); }
  void SetActionList(const std::string&, const std::string&) override {}
  // Answers null whatever the index, even while GetErrorCount is above zero.
  std::shared_ptr<IKWActionValidationError> GetValidationErrors(int) override { return nullptr; }

  std::vector<std::pair<std::shared_ptr<IKWAction>, std::shared_ptr<TRecordingValidationError>>> Entries;
};

}  // namespace quillon::testing
