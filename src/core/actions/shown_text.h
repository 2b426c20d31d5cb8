// The texts an action's messages quote for what it expanded: as expanded, or in their display
// form once the action's run has read a secret, so that no message shows one.
#pragma once

#include <initializer_list>
#include <string>

namespace quillon {

class TKWAction;

// What a message quotes for text, which the action expanded to expanded.
std::string ShownText(TKWAction& action, const std::string& text, const std::string& expanded);

// What a message quotes for a value made from such an expansion (a name found under a folder,
// an item of a list): the part that came from the expansion in its display form, or "*****"
// when that part cannot be told apart.
std::string ShownDerivedText(TKWAction& action, const std::string& value, const std::string& text,
                             const std::string& expanded);

// The same for a file or folder name: its control characters written out as well, so that a
// name can neither start a line of its own nor reach a terminal as a command.
std::string ShownPath(TKWAction& action, const std::string& text, const std::string& expanded);
std::string ShownDerivedPath(TKWAction& action, const std::string& value, const std::string& text,
                             const std::string& expanded);

// A property's text and what the action expanded it to.
struct TExpansion {
  const std::string& Text;
  const std::string& Expanded;
};

// A message another part made (an exception's text, a helper's report) that may quote the
// expansions: each place it quotes one (as it is, or with its control characters written out)
// reads in its display form.
std::string ShownMessage(TKWAction& action, std::string message, std::initializer_list<TExpansion> expansions);
inline std::string ShownMessage(TKWAction& action, const std::string& message, const std::string& text,
                                const std::string& expanded) {
  return ShownMessage(action, message, {{text, expanded}});
}

}  // namespace quillon
