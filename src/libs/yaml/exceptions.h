// The failures of the YAML/JSON library: the plain library error raised by conversions and
// misuse of the document model, and the parse error that names where in the text it happened.
#pragma once

#include <string>

#include "core/base/exception.h"

namespace quillon::yaml {

QUILLON_DECLARE_EXCEPTION(EYAMLException, Exception);

// An index outside a sequence ("Index > 3").
QUILLON_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);

// A malformed path expression, or a path query that would visit too many nodes.
QUILLON_DECLARE_EXCEPTION(EYAMLPathError, Exception);

// A lexical or grammar error, or an input that is not valid text. The message ends with
// " at line %d, column %d"; Line and Column are 1-based.
class EYAMLParseException : public EYAMLException {
 public:
  EYAMLParseException(const std::string& message, int line, int column);

  // The message without the position.
  const std::string& Reason() const noexcept { return reason_; }
  int Line() const noexcept { return line_; }
  int Column() const noexcept { return column_; }
  std::string_view ClassName() const noexcept override { return "EYAMLParseException"; }

 private:
  std::string reason_;
  int line_;
  int column_;
};

}  // namespace quillon::yaml
