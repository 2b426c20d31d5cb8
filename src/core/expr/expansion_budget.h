// How much text one expansion may produce: a few bytes of references can stand for gigabytes
// (each variable's text naming the one before it twice), within every cap on nesting depth.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

// The budget counts the expanded texts of all the references one expansion reads, those read
// on the way to others included, so it bounds the work as well as the result. The limit is a
// process-wide setting, 256 MiB until changed; safe to read and change from any thread.
class TExpansionBudget {
 public:
  static constexpr std::size_t kDefaultLimit = std::size_t(256) << 20;

  static std::size_t Limit();
  static void SetLimit(std::size_t bytes);
  // Back to the default.
  static void Reset();

  // Held by every expansion while it runs. The outermost scope on a thread starts the count
  // from zero; expansions nested in it (variables' texts, namespaces' own expansions) add to it.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // The error of the first overrun since this scope opened, empty while there was none. An
    // expansion that forgives its failures still hears of this one here.
    std::string Overrun() const;

   private:
    bool overranBefore_;
  };

  // Counts the text that expanding the named reference gave. Raises Exception "Expanded text
  // exceeds <limit> bytes at <reference>" once the expansion's count is beyond the limit.
  static void Spend(std::size_t bytes, std::string_view reference);
  // Spend in two steps, for a caller whose reference costs work to name: counts the bytes and
  // answers whether the count is still within the limit; if not, Overrun raises as Spend does.
  static bool TrySpend(std::size_t bytes);
  [[noreturn]] static void Overrun(std::string_view reference);
  // What this thread's expansion has counted so far, and a way back to such a count for work
  // that is to be done again from there (and counted again).
  static std::size_t Spent();
  static void Rewind(std::size_t spentBefore);
};

}  // namespace quillon
