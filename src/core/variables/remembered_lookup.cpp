#include "core/variables/remembered_lookup.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/base/class_answer.h"
#include "core/base/names.h"
#include "core/variables/namespace.h"

namespace quillon {
namespace {

// The last few entries a thread kept, the oldest given up for the next.
template <class Entry>
class TRecent {
 public:
  template <class Matches>
  const Entry* Find(Matches matches) const {
    for (const Entry& entry : entries_) {
      if (matches(entry)) return &entry;
    }
    return nullptr;
  }
  Entry& Next() {
    Entry& slot = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    return slot;
  }

 private:
  std::array<Entry, 8> entries_{};
  std::size_t next_ = 0;
};

// A look-up as it was made: the namespace asked, the layout it was made in, what it found.
// The variable is held weakly: one removed since has changed the layout anyway.
struct TLookUp {
  const IVariableNameSpace* nameSpace = nullptr;
  uint64_t layout = 0;
  std::string name;
  std::weak_ptr<IVariable> variable;
};

// A text as it was read, and the change stamp its variable had before.
struct TTextRead {
  std::weak_ptr<IVariable> variable;
  uint64_t stamp = 0;
  std::string text;
};

}  // namespace

bool TryResolveVariableRemembered(IVariableNameSpace& nameSpace, std::string_view name, uint64_t layout,
                                  std::shared_ptr<IVariable>& variable) {
  // The layout tells only of this kind of namespace's changes.
  if (!ClassCast<TVariableNamespace>(&nameSpace)) return nameSpace.TryResolveVariable(name, variable);
  thread_local TRecent<TLookUp> lookUps;
  const TLookUp* made = lookUps.Find([&](const TLookUp& entry) {
    return entry.nameSpace == &nameSpace && entry.layout == layout && SameText(entry.name, name);
  });
  if (made && (variable = made->variable.lock())) return true;
  if (!nameSpace.TryResolveVariable(name, variable) || !variable) return false;
  TLookUp& slot = lookUps.Next();
  slot.nameSpace = &nameSpace;
  slot.layout = layout;
  slot.name.assign(name);
  slot.variable = variable;
  return true;
}

std::string ReadTextRemembered(const std::shared_ptr<IVariable>& variable, const TAntiRecursionPtr& antiRecursion) {
  // Taken before the read: a change made meanwhile moves it on, and the text kept is not found.
  const uint64_t stamp = variable->GetChangeStamp();
  if (stamp == 0) return variable->GetAsString(nullptr, antiRecursion, true);
  thread_local TRecent<TTextRead> texts;
  const TTextRead* read = texts.Find([&](const TTextRead& entry) {
    // The weak link keeps its variable's block: no other variable can share it.
    return entry.stamp == stamp && !entry.variable.owner_before(variable) && !variable.owner_before(entry.variable);
  });
  if (read) return read->text;
  std::string text = variable->GetAsString(nullptr, antiRecursion, true);
  TTextRead& slot = texts.Next();
  slot.variable = variable;
  slot.stamp = stamp;
  slot.text.assign(text);
  return text;
}

}  // namespace quillon
