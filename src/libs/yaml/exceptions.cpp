#include "libs/yaml/exceptions.h"

namespace quillon::yaml {

EYAMLParseException::EYAMLParseException(const std::string& message, int line, int column)
    : EYAMLException(message + " at line " + std::to_string(line) + ", column " + std::to_string(column)),
      reason_(message),
      line_(line),
      column_(column) {}

}  // namespace quillon::yaml
