// A message on the bus: a record with a common head, and the counted wrapper that carries one
// copy of it to every dispatcher that queued it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/base/interface.h"

namespace quillon {

// Pads the head to 16 bytes, the head of a window-message record.
using TMessageFiller = std::array<uint8_t, 12>;

// What every record starts with. A dispatcher routes a record by MsgID to the handler its
// target declared for that id.
struct TMessageHead {
  uint32_t MsgID = 0;
  TMessageFiller Dummy{};
};

class IMessage : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8E3E653D-D9B7-4B2B-81FA-9E6A035B3D4B}";
  // The wrapped record; valid while the message is held.
  virtual const TMessageHead* MessagePtr() const = 0;
  // How many bytes from this object's start hold the record: what a consumer about to read
  // it may ask the cache for.
  virtual std::size_t Footprint() const noexcept = 0;
};

// The record is copied in, so a producer may reuse or drop its own as soon as it has posted.
// It starts on a line of its own: the poster changes the counts that sit in front of it while
// consumers on other cores read the record.
template <class TRecord>
class alignas(64) TQLMessageWrapper final : public IMessage {
  static_assert(std::is_base_of_v<TMessageHead, TRecord>, "message records start with TMessageHead");

 public:
  // A record handed over is moved in once (a record holds many strings).
  explicit TQLMessageWrapper(const TRecord& data) : FMsgData(data) {}
  explicit TQLMessageWrapper(TRecord&& data) : FMsgData(std::move(data)) {}
  // Or built in place from its constructor's arguments, with no record to move from.
  template <class... Args>
  explicit TQLMessageWrapper(std::in_place_t, Args&&... args) : FMsgData(std::forward<Args>(args)...) {}
  const TMessageHead* MessagePtr() const override { return &FMsgData; }
  std::size_t Footprint() const noexcept override { return sizeof(*this); }

  TRecord FMsgData;
};

}  // namespace quillon
