// The receiving end of a dispatcher: an object that declares one handler per message id and
// is handed each record by its id.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "core/messaging/message.h"

namespace quillon {

// Derived classes declare their handlers, typically in the constructor:
//   Handle<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) { ... });
// A record whose id has no handler goes to DefaultHandler.
class TMessageTarget {
 public:
  virtual ~TMessageTarget() = default;

  // Runs the handler for the record's id; what the handler raises passes to the caller.
  void Dispatch(const TMessageHead& message);

 protected:
  // Handles records of type TRecord, under TRecord::ID. A later declaration replaces one.
  template <class TRecord, class F>
  void Handle(F&& handler) {
    handlers_[TRecord::ID] = [h = std::forward<F>(handler)](const TMessageHead& message) {
      h(static_cast<const TRecord&>(message));
    };
  }

  // Receives records without a handler; does nothing unless overridden.
  virtual void DefaultHandler(const TMessageHead& message);

 private:
  std::unordered_map<uint32_t, std::function<void(const TMessageHead&)>> handlers_;
};

}  // namespace quillon
