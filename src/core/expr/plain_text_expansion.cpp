#include "core/expr/plain_text_expansion.h"

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/base/names.h"
#include "core/expr/expansion_budget.h"
#include "core/expr/expression_evaluator.h"
#include "core/expr/reference_marks.h"
#include "core/expr/reference_outline.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/namespace.h"
#include "core/variables/remembered_lookup.h"

namespace quillon {
namespace {

// Titles and paths hold a few references; a text with more is outlined once and kept.
constexpr std::size_t kMostPieces = 16;
static_assert(kMostPieces <= std::tuple_size_v<decltype(TPlainTextRecord::reads)>, "a record keeps every read");

// One expansion, nested texts included. The guard is the caller's, or one made when a value
// first needs expanding in turn: until then the stack it would hold is empty.
class PlainExpansion {
 public:
  PlainExpansion(IVariableNameSpace& nameSpace, TAntiRecursionPtr guard, bool maskPasswords,
                 TPlainTextRecord* record, bool refuseSecrets = false)
      : nameSpace_(nameSpace),
        layout_(NamespaceLayoutGeneration()),
        guard_(std::move(guard)),
        maskPasswords_(maskPasswords),
        record_(record),
        refuseSecrets_(refuseSecrets) {
    if (record_) {
      record_->layout = layout_;
      record_->nameSpace = &nameSpace_;
    }
  }

  // The text appended to out; false as soon as a piece is more than a plain reference to an
  // ordinary text variable, with the budget wound back to where it stood.
  bool Expand(const std::string& text, std::string& out) {
    std::array<TReferenceOutline::TPiece, kMostPieces> slots;
    const int count = TReferenceOutline::ScanInto(text, slots);
    if (count < 0) return false;
    const TExpansionBudget::Scope budget;
    const std::size_t spent = TExpansionBudget::Spent();
    bool done = false;
    ++depth_;
    try {
      done = Append(text, std::span(slots.data(), std::size_t(count)), out);
    } catch (const std::exception&) {
      // Whatever raised raises again where the engine reads the text.
      done = false;
    }
    --depth_;
    if (!done) TExpansionBudget::Rewind(spent);
    return done;
  }

  bool MaskedAny() const { return maskedAny_; }
  // Whether the record holds every read of the outermost text, each value as it was read.
  bool Recorded() const { return record_ && recordable_ && !maskedAny_; }

 private:
  bool Append(const std::string& text, std::span<const TReferenceOutline::TPiece> pieces, std::string& out) {
    std::size_t placed = 0;
    for (const TReferenceOutline::TPiece& piece : pieces) {
      out.append(text, placed, std::size_t(piece.Start - 1) - placed);
      placed = std::size_t(piece.End - 1);
      const std::string_view name = TReferenceOutline::NameIn(text, piece);
      if (piece.Kind == TReferenceOutline::TPieceKind::Escape) {
        out += name;
        continue;
      }
      // A macro computes its value when read, and whatever else a name may stand for is the
      // resolver's to find.
      std::shared_ptr<IVariable> variable;
      if (!TryResolveVariableRemembered(nameSpace_, name, layout_, variable) || !variable || variable->GetIsMacro()) {
        return false;
      }
      const std::size_t valueStart = out.size();
      // Taken before the read: a change made meanwhile moves it on, and the match reads again.
      const uint64_t stamp = record_ && depth_ == 1 ? variable->GetChangeStamp() : 0;
      if (!AppendValue(variable, piece.Expand, out)) return false;
      if (record_ && depth_ == 1) {
        record_->variables[record_->count] = std::move(variable);
        record_->reads[record_->count++] = {uint32_t(piece.NameStart - 1), uint32_t(piece.NameLength),
                                            uint32_t(valueStart), uint32_t(out.size() - valueStart), piece.Expand,
                                            stamp};
      }
    }
    out.append(text, placed);
    return true;
  }

  // As the evaluator's VariableValue and ExpandText do it, in their order.
  bool AppendValue(const std::shared_ptr<IVariable>& held, bool expand, std::string& out) {
    IVariable& variable = *held;
    std::string text;
    bool masked = false;
    if (refuseSecrets_ && variable.GetHoldsSecret()) return false;
    if (!TOrvenelEvaluator::TryReadPlainText(held, maskPasswords_, guard_, text, masked)) return false;
    maskedAny_ = maskedAny_ || masked;
    if (masked || !expand) {
      out += text;
      return true;
    }
    if (!TVariableNestingLevel::Allowed()) return false;
    const bool nested = MayHoldReferences(text);
    // A value expanded further read more than the record could tell again.
    if (nested) recordable_ = false;
    if (nested && !guard_) guard_ = TVariableAntiRecursion::Create();
    std::string key;
    // A value read no further can only meet itself on a stack that holds keys already: on an
    // empty one its key would be pushed and popped again at once.
    const bool guarded = guard_ && (nested || !guard_->IsStackEmpty());
    if (guarded) {
      key = variable.GetRecursionKey();
      if (!guard_->TryPushVariable(key)) return false;
    }
    bool done = true;
    if (nested) {
      const TVariableNestingLevel level(variable);
      std::string expanded;
      done = Expand(text, expanded);
      text = std::move(expanded);
    }
    done = done && TExpansionBudget::TrySpend(text.size());
    if (guarded && !guard_->TryPopVariable(key)) done = false;
    if (done) out += text;
    return done;
  }

  IVariableNameSpace& nameSpace_;
  const uint64_t layout_;  // before the first look-up: a change meanwhile leaves the record behind
  TAntiRecursionPtr guard_;
  bool maskPasswords_;
  bool maskedAny_ = false;
  TPlainTextRecord* record_;
  bool refuseSecrets_;
  bool recordable_ = true;
  int depth_ = 0;  // 1 while the outermost text is read
};

// The same text gives the same pieces, so only the reads can differ: each is made again as
// PlainExpansion makes it, in its order, and compared with what it gave then.
bool ReadsTheSame(const TPlainTextRecord& record, const std::string& text, IVariableNameSpace& nameSpace) {
  // The same names, looked up from the same namespace in the same layout, find the same variables.
  const uint64_t layout = NamespaceLayoutGeneration();
  const bool sameLayout = record.nameSpace == &nameSpace && record.layout == layout;
  std::string read;
  for (std::size_t i = 0; i < record.count; ++i) {
    const TPlainTextRecord::TRead& at = record.reads[i];
    const std::string_view kept = std::string_view(record.expanded).substr(at.valueStart, at.valueLength);
    std::string_view value = kept;
    // A value kept refers to nothing: one that did would have been expanded further, and no
    // record kept.
    bool mayRefer = false;
    if (!sameLayout || at.stamp == 0 || record.variables[i]->GetChangeStamp() != at.stamp) {
      const std::string_view name = std::string_view(text).substr(at.nameStart, at.nameLength);
      std::shared_ptr<IVariable> variable;
      if (!TryResolveVariableRemembered(nameSpace, name, layout, variable) || !variable || variable->GetIsMacro()) {
        return false;
      }
      bool masked = false;
      if (!TOrvenelEvaluator::TryReadPlainText(variable, false, nullptr, read, masked)) return false;
      value = read;
      mayRefer = at.expand && MayHoldReferences(value);
    }
    if (at.expand && (!TVariableNestingLevel::Allowed() || mayRefer ||
                      !TExpansionBudget::TrySpend(value.size()))) {
      return false;
    }
    if (value != kept) return false;
  }
  return true;
}

}  // namespace

bool TryExpandPlainText(const std::string& text, IVariableNameSpace& nameSpace, const TAntiRecursionPtr& antiRecursion,
                        bool maskPasswords, std::string& expanded, bool* maskedAny, TPlainTextRecord* record) {
  if (record) record->Clear();
  // Notes in the record the layout it reads before any name is looked up.
  PlainExpansion expansion(nameSpace, antiRecursion, maskPasswords, record);
  std::string out;
  // Room for a few values: growing the text as they arrive would copy it again each time.
  out.reserve(text.size() + 32);
  if (!expansion.Expand(text, out)) {
    if (record) record->Clear();
    return false;
  }
  if (maskedAny) *maskedAny = expansion.MaskedAny();
  if (record) {
    if (expansion.Recorded()) {
      record->text.assign(text);
      record->expanded.assign(out);
      record->kept = true;
    } else {
      record->Clear();
    }
  }
  expanded = std::move(out);
  return true;
}

bool TryExpandPlainTextReadingNoSecret(const std::string& text, IVariableNameSpace& nameSpace, std::string& expanded) {
  PlainExpansion expansion(nameSpace, nullptr, false, nullptr, true);
  std::string out;
  out.reserve(text.size() + 32);
  if (!expansion.Expand(text, out)) return false;
  expanded = std::move(out);
  return true;
}

bool PlainTextReadsTheSame(const TPlainTextRecord& record, const std::string& text, IVariableNameSpace& nameSpace) {
  if (!record.kept || text != record.text) return false;
  const TExpansionBudget::Scope budget;
  const std::size_t spent = TExpansionBudget::Spent();
  bool same = false;
  try {
    same = ReadsTheSame(record, text, nameSpace);
  } catch (const std::exception&) {
    // Whatever raised raises again where the caller expands the text.
    same = false;
  }
  if (!same) TExpansionBudget::Rewind(spent);
  return same;
}

}  // namespace quillon
