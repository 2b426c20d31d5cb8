// The texts of the errors the text project format's parser reports, apart from the parser so
// that the grammar reads on its own.
#pragma once

#include <string>

#include "core/project/formats/dsl_types.h"

namespace quillon {

// tokenText is the token found, as the message quotes it; extra says more where an error needs
// it (the object left open, the reason a member was refused).
std::string DSLErrorText(TDSLParserErrorType errorType, const std::string& tokenText, const std::string& extra);
// The whole message of an error: "[Expression Error]: ", its text, a blank and the context
// snippet that shows where it lies.
std::string DSLErrorMessage(TDSLParserErrorType errorType, const std::string& tokenText, const std::string& extra,
                            const std::string& context);

}  // namespace quillon
