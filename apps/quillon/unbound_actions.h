// The package-defined actions of a project whose action type no loaded package defines. The
// engine leaves such an action out as it loads the project, so the runner reads the file again
// to name each one with its line, the name it is stored under and the type ID it gives.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/project/formats/read_object.h"

namespace quillon {

struct TUnboundAction {
  int Line = 0;
  std::string StoredName;  // as the file spells the object's header, lowered ("samples.logtext")
  std::string TypeID;      // empty when the action gives none
};

// In the order their bodies end in the file (a nested action before the one holding it).
std::vector<TUnboundAction> FindUnboundActions(const std::string& projectFile);

// Whether a read object is such an action, and then what to report of it.
bool IsUnboundAction(const TReadObject& read, TUnboundAction& action);

// "FILE:LINE: NAME: Action Definition (kwap) Missing for this action. ..." naming the type ID
// (or its absence) and the action packages that were searched.
std::string UnboundActionText(const std::string& projectFile, const TUnboundAction& action,
                              const std::vector<std::string>& packagesSearched);

}  // namespace quillon
