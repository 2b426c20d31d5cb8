// A breakpoint of the interactive run (optional script condition, pass count, hit count) and
// the project's list of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/actions/breakpoint_interfaces.h"
#include "core/base/reflection/class_info.h"

namespace quillon {

class IKWActionScript;

class TActionBreakPoint : public TObject, public IActionBreakPoint {
  QUILLON_CLASS(TActionBreakPoint, TObject)

 public:
  TActionBreakPoint();

  std::string GetActionID() const override;
  void SetActionID(const std::string& value) override;
  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool value) override { FEnabled = value; }
  std::string GetCondition() const override;
  void SetCondition(const std::string& value) override;
  std::string GetConditionLang() const override;
  void SetConditionLang(const std::string& value) override;
  uint32_t GetPassCount() const override { return FPassCount; }
  void SetPassCount(uint32_t value) override { FPassCount = value; }
  void Reset() override { FHitCount = 0; }
  std::shared_ptr<IActionBreakPoint> Clone() const override;
  // Runs the condition in an engine lent by the process's engine provider; an engine that
  // fails passes its exception on. The enabled flag is the caller's business.
  bool Evaluate(const std::shared_ptr<IKWAction>& action) override;

  uint32_t GetHitCount() const { return FHitCount; }

 private:
  // The editor's thread edits what a run thread evaluates: texts under the lock, numbers atomic.
  mutable std::mutex FLock;
  std::shared_ptr<IKWActionScript> FScript;
  std::atomic<bool> FEnabled = true;
  std::atomic<uint32_t> FPassCount = 0;
  std::atomic<uint32_t> FHitCount = 0;
  std::string FActionID;
};

class TActionBreakPointList : public IActionBreakPointList {
 public:
  int32_t GetCount() const override;
  std::shared_ptr<IActionBreakPoint> AddNewBreakPoint() override;
  // An empty pointer is not added.
  void Add(const std::shared_ptr<IActionBreakPoint>& breakPoint) override;
  void AddList(const IActionBreakPointList& other) override;
  // Raises EListError for an index outside 0..count; an empty pointer is not inserted.
  void Insert(const std::shared_ptr<IActionBreakPoint>& breakPoint, int32_t index) override;
  void Remove(const std::shared_ptr<IActionBreakPoint>& breakPoint) override;
  std::shared_ptr<IActionBreakPoint> GetByAction(const IKWAction& action) const override;
  // Raises EListError for an index outside the list.
  std::shared_ptr<IActionBreakPoint> GetByIndex(int32_t index) const override;
  int32_t IndexOf(const std::shared_ptr<IActionBreakPoint>& breakPoint) const override;
  void Clear() override;

 private:
  // The editor changes the list while a run looks breakpoints up.
  mutable std::mutex FLock;
  std::vector<std::shared_ptr<IActionBreakPoint>> FBreakPoints;
};

std::shared_ptr<IActionBreakPoint> CreateActionBreakPoint();
std::shared_ptr<IActionBreakPointList> CreateActionBreakPointList();

}  // namespace quillon
