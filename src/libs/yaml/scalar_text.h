// The written forms of scalars shared by the YAML and JSON writers: floats that read back as
// the same value, and the choice between plain, single-quoted and double-quoted YAML text so
// that a string never reads back as another kind or structure.
#pragma once

#include <string>
#include <string_view>

namespace quillon::yaml {

// Shortest text that reads back as the same double, always with a "." or an exponent so it
// stays a float ("1.0", "0.1", "1E20", "-2.5E-7"). Non-finite values give ".nan", ".inf"
// and "-.inf".
void AppendFloatText(double value, std::string& out);
std::string FloatText(double value);

// Whether a string (or key) must be quoted to read back unchanged as a string.
bool YAMLNeedsQuoting(std::string_view text);
// Double quotes for texts holding control characters, a backslash, DEL, NEL, the no-break
// space or the line and paragraph separators; single quotes otherwise.
bool YAMLNeedsDoubleQuotes(std::string_view text);
void AppendYAMLSingleQuoted(std::string_view text, std::string& out);
void AppendYAMLDoubleQuoted(std::string_view text, std::string& out);
// The text as written: plain, or quoted in the style it needs.
void AppendYAMLString(std::string_view text, bool quoteAll, std::string& out);

}  // namespace quillon::yaml
