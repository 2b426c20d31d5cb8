// A small stand-in for the expression expander: "%NAME%" and "$(NAME)" read a variable through
// the namespace, "%%" gives "%". It follows the expander's recursion rules (a non-macro's key is
// pushed while its text is expanded in turn), so namespaces and variables can be tested before
// the expression language exists.
#pragma once

#include <memory>
#include <string>

#include "core/base/names.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/variable_exceptions.h"
#include "core/variables/variable_interfaces.h"

namespace quillon::testing {

// Declared ahead because the two functions call each other: ReadReference expands a variable's
// text through ExpandReferences, which hands the names it finds back to ReadReference.
inline std::string ExpandReferences(bool useDefault, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                    const TAntiRecursionPtr& guard, const std::string& value, bool raise);

inline std::string ReadReference(bool useDefault, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                 const TAntiRecursionPtr& guard, const std::string& name, bool raise) {
  auto variable = nameSpace->ResolveVariable(name);
  // Without raise an unknown name is put back in percent form, so "$(X)" comes out as "%X%".
  if (!variable) {
    if (raise) throw EVariableException("Unknown variable " + name);
    return "%" + name + "%";
  }
  // A macro is read with the same guard and returned as it comes: its key is not pushed here, and
  // useDefault plays no part.
  if (variable->GetIsMacro()) return variable->GetAsString(guard, raise);
  const std::string key = LowerAscii(variable->GetFullName());
  // A key already on the guard means this variable is being expanded further up the call chain.
  if (!guard->TryPushVariable(key)) throw EVariableRecursionException("Recursive Variable reference found : " + name);
  std::string text;
  try {
    text = useDefault ? variable->GetDefaultValue() : variable->GetAsString(guard, raise);
    // Nested text is expanded with raise set whatever the caller asked, so an unknown name inside
    // a variable's text raises.
    text = ExpandReferences(useDefault, nameSpace, guard, text, true);
  } catch (...) {
    guard->TryPopVariable(key);
    throw;
  }
  // Once popped, the same variable can be read again: "%A%%A%" pushes A twice in turn, not nested.
  guard->TryPopVariable(key);
  return text;
}

inline std::string ExpandReferences(bool useDefault, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                    const TAntiRecursionPtr& guard, const std::string& value, bool raise) {
  std::string out;
  std::size_t at = 0;
  while (at < value.size()) {
    const char c = value[at];
    // Tested before a reference, or "%%" would be read as a variable with an empty name.
    if (c == '%' && at + 1 < value.size() && value[at + 1] == '%') {
      out += '%';
      at += 2;
    } else if (c == '%') {
      const std::size_t close = value.find('%', at + 1);
      // With no closing sign the rest is plain text, so "50% off" stays whole.
      if (close == std::string::npos) {
        out += value.substr(at);
        break;
      }
      out += ReadReference(useDefault, nameSpace, guard, value.substr(at + 1, close - at - 1), raise);
      at = close + 1;
    } else if (c == '$' && value.compare(at, 2, "$(") == 0) {
      const std::size_t close = value.find(')', at + 2);
      if (close == std::string::npos) {
        out += value.substr(at);
        break;
      }
      out += ReadReference(useDefault, nameSpace, guard, value.substr(at + 2, close - at - 2), raise);
      // For "$(A)" at 0 the bracket closes at 3, the name is one character from 2, and scanning
      // resumes at 4.
      at = close + 1;
    } else {
      out += c;
      ++at;
    }
  }
  return out;
}

// Installs the stand-in for the life of the object.
class ScopedTestExpander {
 public:
  ScopedTestExpander() {
    SetNamespaceExpansionHook([](bool useDefault, const std::shared_ptr<IInterface>&,
                                 const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                 const TAntiRecursionPtr& guard, const std::string& value, bool raise) {
      // ReadReference uses the guard unchecked, so a null one is replaced here.
      return ExpandReferences(useDefault, nameSpace, guard ? guard : TVariableAntiRecursion::Create(), value, raise);
    });
  }
  // Clears the hook instead of restoring an earlier one, so two of these objects must not overlap.
  ~ScopedTestExpander() { SetNamespaceExpansionHook(nullptr); }
  ScopedTestExpander(const ScopedTestExpander&) = delete;
  ScopedTestExpander& operator=(const ScopedTestExpander&) = delete;
};

}  // namespace quillon::testing
