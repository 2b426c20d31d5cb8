// What a run's rows and messages are once read back: one log item per action or action-list
// row, one message item per line of a message, and their ordered collections.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/logging/log_interfaces.h"

namespace quillon {

// The end time of a row that has not ended (1 January 100, 00:00).
constexpr TDateTime kNotEndedTime = -657434.0;

struct TLogItemData {
  std::string ActionID;
  std::string LogTitle;
  std::string ActionType;
  TKWActionStatus Status = bsReady;
  int32_t LogID = 0;
  int32_t ParentLogID = 0;
  int32_t Instance = 0;
  TDateTime StartTime = 0;
  TDateTime EndTime = kNotEndedTime;
  bool Result = false;
  bool HasChildActions = false;
  bool HasMessages = true;
  TLogItemType LogItemType = liAction;
};

class TKWLogItem : public IKWLogItem {
 public:
  explicit TKWLogItem(TLogItemData data) : data_(std::move(data)) {}
  std::string GetLogTitle() override { return data_.LogTitle; }
  TDateTime GetStartTime() override { return data_.StartTime; }
  TDateTime GetEndTime() override { return data_.EndTime; }
  TDateTime GetRunTime() override { return data_.EndTime - data_.StartTime; }
  std::string GetActionID() override { return data_.ActionID; }
  int32_t GetInstance() override { return data_.Instance; }
  bool GetResult() override { return data_.Result; }
  int32_t GetLogID() override { return data_.LogID; }
  TKWActionStatus GetStatus() override { return data_.Status; }
  bool GetHasChildActions() override { return data_.HasChildActions; }
  bool GetHasMessages() override { return data_.HasMessages; }
  std::string GetActionType() override { return data_.ActionType; }
  TLogItemType GetLogItemType() override { return data_.LogItemType; }
  int32_t GetParentLogID() override { return data_.ParentLogID; }

 private:
  TLogItemData data_;
};

class TKWLogItemCollection : public IKWLogItemCollection {
 public:
  int GetCount() override { return int(items_.size()); }
  std::shared_ptr<IKWLogItem> GetLogItem(int index) override { return items_.at(std::size_t(index)); }
  void AddLogItem(std::shared_ptr<IKWLogItem> item) { items_.push_back(std::move(item)); }

 private:
  std::vector<std::shared_ptr<IKWLogItem>> items_;
};

class TKWLogMessageItem : public IKWLogMessageItem {
 public:
  TKWLogMessageItem(std::string text, TStatusTag tag) : text_(std::move(text)), tag_(tag) {}
  std::string GetText() override { return text_; }
  TStatusTag GetStatusTag() override { return tag_; }

 private:
  std::string text_;
  TStatusTag tag_;
};

class TKWLogMessagesCollection : public IKWLogMessagesCollection {
 public:
  int GetCount() override { return int(items_.size()); }
  std::shared_ptr<IKWLogMessageItem> GetLogMessageItem(int index) override { return items_.at(std::size_t(index)); }
  void AddLogMessageItem(std::shared_ptr<IKWLogMessageItem> item) { items_.push_back(std::move(item)); }

 private:
  std::vector<std::shared_ptr<IKWLogMessageItem>> items_;
};

}  // namespace quillon
