// The expansion of a text whose every reference names an ordinary text variable whose value
// refers to nothing: most texts a run expands (log titles, paths), at a look-up and an append each.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/variables/variable_interfaces.h"

namespace quillon {

// One plain expansion as it was made, kept so that a later expansion of the same text can be
// told apart from it without being made: a step's start and end messages quote one title.
// Kept only when every value was read as it stands (no secret masked, none expanded further).
struct TPlainTextRecord {
  // A variable read: where its name lies in text, where its value lies in expanded.
  struct TRead {
    uint32_t nameStart;
    uint32_t nameLength;
    uint32_t valueStart;
    uint32_t valueLength;
    bool expand;  // "%NAME%" rather than "%!NAME%": a value that refers to something is expanded too
    uint64_t stamp;  // the variable's change stamp before it was read
  };

  // Nothing kept; matches nothing. The texts keep their room for the next.
  void Clear() {
    kept = false;
    for (std::size_t i = 0; i < count; ++i) variables[i].reset();
    count = 0;
  }

  bool kept = false;
  std::string text;
  std::string expanded;
  std::array<TRead, 16> reads{};
  // The variable each read found, held so that a later match may ask it whether it changed.
  std::array<std::shared_ptr<IVariable>, 16> variables;
  std::size_t count = 0;
  // The namespace the names were looked up from, and the namespaces' layout before they were.
  const IVariableNameSpace* nameSpace = nullptr;
  uint64_t layout = 0;
};

// Whether expanding text through nameSpace now, as TryExpandPlainText does without masking and
// without a guard, would give record.expanded: text is record.text, and each variable, looked
// up and read again in the same order, gives the value it gave then. False when it would not or
// when that cannot be told; the caller then expands. While no namespace's layout has changed,
// a variable whose change stamp holds is not looked up or read again: its value is the one kept.
bool PlainTextReadsTheSame(const TPlainTextRecord& record, const std::string& text, IVariableNameSpace& nameSpace);

// Gives what the engine gives for such a text (both reference forms read, current values),
// without building a resolver, an engine or a tree. False, for the engine to take the text,
// when any reference is more than that: what was read on the way is read again there, so it is
// left as it was (the expansion budget wound back; secret reads noted on the guard are noted
// again, in the same order). The guard may be empty.
// maskedAny, when given, tells whether a secret read as "*****" on the way. record, when given,
// keeps the expansion when it can be matched later (see TPlainTextRecord), and is cleared else.
bool TryExpandPlainText(const std::string& text, IVariableNameSpace& nameSpace, const TAntiRecursionPtr& antiRecursion,
                        bool maskPasswords, std::string& expanded, bool* maskedAny = nullptr,
                        TPlainTextRecord* record = nullptr);

// The same, unmasked and without a guard, for a caller that would name the secrets read: false
// also when a value read holds a secret, for the caller to expand with a guard that notes it.
bool TryExpandPlainTextReadingNoSecret(const std::string& text, IVariableNameSpace& nameSpace, std::string& expanded);

}  // namespace quillon
