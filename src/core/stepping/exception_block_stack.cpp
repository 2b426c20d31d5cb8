/*
 * Keeps the frames of nested Try blocks in a vector whose back is the innermost block.
 */
#include "core/stepping/exception_block_stack.h"

#include <utility>

#include "core/stepping/exception_frame.h"

namespace quillon {

void TKWActionExceptionBlockStack::PushTry(const std::shared_ptr<IKWAction>& tryAction) {
  auto frame = std::make_shared<TKWExceptionFrame>(tryAction);
  frames_.push_back(std::move(frame));
  // The constructor leaves the frame with no current block; starting it with its own Try makes the
  // Try part current.
  frames_.back()->StartBlock(tryAction);
}

std::shared_ptr<IKWExceptionFrame> TKWActionExceptionBlockStack::Pop() {
  if (frames_.empty()) return nullptr;
  std::shared_ptr<IKWExceptionFrame> top = std::move(frames_.back());
  frames_.pop_back();
  return top;
}

std::shared_ptr<IKWExceptionFrame> TKWActionExceptionBlockStack::Peek() {
  return frames_.empty() ? nullptr : frames_.back();
}

}  // namespace quillon
