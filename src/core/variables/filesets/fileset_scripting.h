// What scripts see of file sets: the script constants of their enumerations, a file set's
// File(index), and the methods of the pattern and filter lists.
#pragma once

#include <memory>

namespace quillon {

class IInterface;
class TWeakReferencedObject;

// The object's script object (a wrapper over its published properties and registered
// methods that holds it weakly).
std::shared_ptr<IInterface> ScriptObjectOf(TWeakReferencedObject& object);

// The constants and the File method of a file set.
void RegisterFileSetScriptFunctions();
// AddPattern, Clear, Delete, IndexOf, GetPattern of a pattern list.
void RegisterFileSetPatternScriptFunctions();
// AddFilter, Clear, Delete, IndexOf, GetFilter of a filter list.
void RegisterFileSetFilterScriptFunctions();

}  // namespace quillon
