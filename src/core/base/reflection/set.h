// A set of enumeration members (at most 64), the published form of flag properties such as
// object states; stored in files as "[a,b]".
#pragma once

#include <cstdint>
#include <initializer_list>

namespace quillon {

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }

  constexpr uint64_t Bits() const noexcept { return bits_; }
  constexpr bool Contains(E m) const noexcept { return (bits_ >> Ordinal(m)) & 1u; }
  constexpr bool Empty() const noexcept { return bits_ == 0; }
  constexpr void Include(E m) noexcept { bits_ |= uint64_t(1) << Ordinal(m); }
  constexpr void Exclude(E m) noexcept { bits_ &= ~(uint64_t(1) << Ordinal(m)); }

  constexpr TSet operator|(TSet o) const noexcept { return FromBits(bits_ | o.bits_); }
  constexpr TSet operator&(TSet o) const noexcept { return FromBits(bits_ & o.bits_); }
  constexpr TSet operator-(TSet o) const noexcept { return FromBits(bits_ & ~o.bits_); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr unsigned Ordinal(E m) noexcept { return unsigned(static_cast<int>(m)) & 63u; }
  uint64_t bits_ = 0;
};

}  // namespace quillon
