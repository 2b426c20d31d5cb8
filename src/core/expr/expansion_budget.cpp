/*
 * Counts the bytes an expansion produces on its thread against one process-wide limit. The
 * outermost Scope clears the count and the remembered error, and nested ones add to both. Overrun
 * stores the first message before raising, so a scope can still report it after the exception was
 * caught.
 */
#include "core/expr/expansion_budget.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "core/base/exception.h"

namespace quillon {
namespace {

std::atomic<std::size_t> limit{TExpansionBudget::kDefaultLimit};

// Per thread, because one expansion's levels may pass through several engines.
thread_local int openScopes = 0;
thread_local std::size_t spent = 0;
thread_local std::string overrun;

}  // namespace

std::size_t TExpansionBudget::Limit() { return limit.load(std::memory_order_relaxed); }

void TExpansionBudget::SetLimit(std::size_t bytes) { limit.store(bytes, std::memory_order_relaxed); }

void TExpansionBudget::Reset() { SetLimit(kDefaultLimit); }

TExpansionBudget::Scope::Scope() {
  if (openScopes++ == 0) {
    spent = 0;
    overrun.clear();
  }
  overranBefore_ = !overrun.empty();
}

std::string TExpansionBudget::Scope::Overrun() const { return overranBefore_ ? std::string() : overrun; }

TExpansionBudget::Scope::~Scope() { --openScopes; }

void TExpansionBudget::Spend(std::size_t bytes, std::string_view reference) {
  if (!TrySpend(bytes)) Overrun(reference);
}

bool TExpansionBudget::TrySpend(std::size_t bytes) {
  const std::size_t most = Limit();
  // Compared with what is left, so the sum cannot wrap. With a limit of 10 and 8 spent, 3 more
  // bytes exceed the remaining 2 and the count becomes 11, one past the limit.
  spent = bytes > most - std::min(spent, most) ? most + 1 : spent + bytes;
  return spent <= most;
}

void TExpansionBudget::Overrun(std::string_view reference) {
  std::string message = "Expanded text exceeds " + std::to_string(Limit()) + " bytes at " + std::string(reference);
  if (overrun.empty()) overrun = message;
  throw Exception(std::move(message));
}

std::size_t TExpansionBudget::Spent() { return spent; }

void TExpansionBudget::Rewind(std::size_t spentBefore) { spent = std::min(spent, spentBefore); }

}  // namespace quillon
