// What -validate reports: the project's own validation of its actions, every member of a
// text project that its reader ignored because no property bears that name (a While whose
// condition property is misspelt would otherwise run without end, unwarned), every value the
// reader dropped because its property cannot take it, every dependency and Run Action List
// naming a list the project lacks, and every package action the load left out because no
// loaded package defines its type.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace quillon {

class IKWApplicationInstance;

// Prints each problem to err, a line each; answers how many there were.
int ReportValidation(const std::shared_ptr<IKWApplicationInstance>& instance, const std::string& projectFile,
                     std::ostream& err);

}  // namespace quillon
