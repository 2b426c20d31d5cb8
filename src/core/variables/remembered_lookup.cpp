#include "core/variables/remembered_lookup.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/base/class_answer.h"
#include "core/base/names.h"
#include "core/variables/namespace.h"

namespace quillon {
namespace {

// A look-up as it was made: the namespace asked, the layout it was made in, what it found.
// The variable is held weakly: one removed since has changed the layout anyway.
struct TLookUp {
  const IVariableNameSpace* nameSpace = nullptr;
  uint64_t layout = 0;
  std::string name;
  std::weak_ptr<IVariable> variable;
};

class TRememberedLookUps {
 public:
  std::shared_ptr<IVariable> Find(const IVariableNameSpace& nameSpace, std::string_view name, uint64_t layout) const {
    for (const TLookUp& made : made_) {
      if (made.nameSpace == &nameSpace && made.layout == layout && SameText(made.name, name)) {
        return made.variable.lock();
      }
    }
    return nullptr;
  }

  void Keep(const IVariableNameSpace& nameSpace, std::string_view name, uint64_t layout,
            const std::shared_ptr<IVariable>& variable) {
    TLookUp& slot = made_[next_];
    next_ = (next_ + 1) % made_.size();
    slot.nameSpace = &nameSpace;
    slot.layout = layout;
    slot.name.assign(name);
    slot.variable = variable;
  }

 private:
  std::array<TLookUp, 8> made_{};
  std::size_t next_ = 0;
};

// A text as it was read, and the change stamp its variable had before.
struct TTextRead {
  std::weak_ptr<IVariable> variable;
  uint64_t stamp = 0;
  std::string text;
};

class TRememberedTexts {
 public:
  const std::string* Find(const std::shared_ptr<IVariable>& variable, uint64_t stamp) const {
    for (const TTextRead& read : read_) {
      // The weak link keeps its variable's block: no other variable can share it.
      if (read.stamp == stamp && !read.variable.owner_before(variable) && !variable.owner_before(read.variable)) {
        return &read.text;
      }
    }
    return nullptr;
  }

  void Keep(const std::shared_ptr<IVariable>& variable, uint64_t stamp, const std::string& text) {
    TTextRead& slot = read_[next_];
    next_ = (next_ + 1) % read_.size();
    slot.variable = variable;
    slot.stamp = stamp;
    slot.text.assign(text);
  }

 private:
  std::array<TTextRead, 8> read_{};
  std::size_t next_ = 0;
};

}  // namespace

bool TryResolveVariableRemembered(IVariableNameSpace& nameSpace, std::string_view name, uint64_t layout,
                                  std::shared_ptr<IVariable>& variable) {
  // The layout tells only of this kind of namespace's changes.
  if (!ClassCast<TVariableNamespace>(&nameSpace)) return nameSpace.TryResolveVariable(name, variable);
  thread_local TRememberedLookUps lookUps;
  variable = lookUps.Find(nameSpace, name, layout);
  if (variable) return true;
  if (!nameSpace.TryResolveVariable(name, variable) || !variable) return false;
  lookUps.Keep(nameSpace, name, layout, variable);
  return true;
}

std::string ReadTextRemembered(const std::shared_ptr<IVariable>& variable, const TAntiRecursionPtr& antiRecursion) {
  // Taken before the read: a change made meanwhile moves it on, and the text kept is not found.
  const uint64_t stamp = variable->GetChangeStamp();
  if (stamp == 0) return variable->GetAsString(nullptr, antiRecursion, true);
  thread_local TRememberedTexts texts;
  if (const std::string* text = texts.Find(variable, stamp)) return *text;
  std::string text = variable->GetAsString(nullptr, antiRecursion, true);
  texts.Keep(variable, stamp, text);
  return text;
}

}  // namespace quillon
