// The exception frames of one action-list run, innermost block on top: one for each Try the
// run has entered and not yet left.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

class IKWAction;
class IKWExceptionFrame;

class IKWActionExceptionBlockStack : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C698C48C-F39D-4E0A-BAF3-940F2D2108DB}";

  // A new frame for the Try on top, its Try part running.
  virtual void PushTry(const std::shared_ptr<IKWAction>& tryAction) = 0;
  // The top frame, removed; none when the stack is empty.
  virtual std::shared_ptr<IKWExceptionFrame> Pop() = 0;
  virtual std::shared_ptr<IKWExceptionFrame> Peek() = 0;
  virtual int32_t Depth() = 0;
  virtual void Clear() = 0;
};

class TKWActionExceptionBlockStack : public IKWActionExceptionBlockStack {
 public:
  void PushTry(const std::shared_ptr<IKWAction>& tryAction) override;
  std::shared_ptr<IKWExceptionFrame> Pop() override;
  std::shared_ptr<IKWExceptionFrame> Peek() override;
  int32_t Depth() override { return static_cast<int32_t>(frames_.size()); }
  void Clear() override { frames_.clear(); }

 private:
  std::vector<std::shared_ptr<IKWExceptionFrame>> frames_;  // the top is the back
};

}  // namespace quillon
