// Converters the file pages share: a file set chosen from a drop-down list, and the second
// radio of a Boolean pair.
#pragma once

#include "forms/pages/page_binding.h"

namespace quillon {

// A file-set name chosen from the list's items; a stored name the list lacks stays as text.
TPageConverter FileSetNameConverter();

// Shows a Boolean property's opposite and writes nothing: its partner radio writes the value.
TPageConverter OppositeRadioConverter();

}  // namespace quillon
