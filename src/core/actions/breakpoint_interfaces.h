// Breakpoints of the interactive run: one per action at most, with an optional script
// condition and pass count, and the project's list of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IKWAction;

class IActionBreakPoint : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7A94A914-EE9B-4552-9D87-3072A0CCD4DA}";

  virtual std::string GetActionID() const = 0;
  virtual void SetActionID(const std::string& value) = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual std::string GetCondition() const = 0;
  virtual void SetCondition(const std::string& value) = 0;
  virtual std::string GetConditionLang() const = 0;
  virtual void SetConditionLang(const std::string& value) = 0;
  virtual uint32_t GetPassCount() const = 0;
  virtual void SetPassCount(uint32_t value) = 0;
  // Starts the hit count again.
  virtual void Reset() = 0;
  // A copy without the action ID.
  virtual std::shared_ptr<IActionBreakPoint> Clone() const = 0;
  // Counts the hit and answers whether the run stops at the action.
  virtual bool Evaluate(const std::shared_ptr<IKWAction>& action) = 0;
};

class IActionBreakPointList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{33659889-1C37-44C4-8B5B-7B9B2D824B35}";

  virtual int32_t GetCount() const = 0;
  virtual std::shared_ptr<IActionBreakPoint> AddNewBreakPoint() = 0;
  virtual void Add(const std::shared_ptr<IActionBreakPoint>& breakPoint) = 0;
  // Appends every breakpoint of other, shared, in its order.
  virtual void AddList(const IActionBreakPointList& other) = 0;
  virtual void Insert(const std::shared_ptr<IActionBreakPoint>& breakPoint, int32_t index) = 0;
  virtual void Remove(const std::shared_ptr<IActionBreakPoint>& breakPoint) = 0;
  // The first breakpoint whose action ID equals the action's object ID exactly.
  virtual std::shared_ptr<IActionBreakPoint> GetByAction(const IKWAction& action) const = 0;
  virtual std::shared_ptr<IActionBreakPoint> GetByIndex(int32_t index) const = 0;
  virtual int32_t IndexOf(const std::shared_ptr<IActionBreakPoint>& breakPoint) const = 0;
  virtual void Clear() = 0;
};

}  // namespace quillon
