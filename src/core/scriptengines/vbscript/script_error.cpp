#include "core/scriptengines/vbscript/script_error.h"

#include <array>
#include <utility>

namespace quillon::vbscript {

namespace {

struct ErrorEntry {
  int32_t number;
  std::string_view text;
};

constexpr std::array kErrors = {
    ErrorEntry{5, "Invalid procedure call or argument"},
    ErrorEntry{6, "Overflow"},
    ErrorEntry{7, "Out of memory"},
    ErrorEntry{9, "Subscript out of range"},
    ErrorEntry{10, "This array is fixed or temporarily locked"},
    ErrorEntry{11, "Division by zero"},
    ErrorEntry{13, "Type mismatch"},
    ErrorEntry{14, "Out of string space"},
    ErrorEntry{17, "Can't perform requested operation"},
    ErrorEntry{28, "Out of stack space"},
    ErrorEntry{35, "Sub or Function not defined"},
    ErrorEntry{48, "Error in loading DLL"},
    ErrorEntry{51, "Internal error"},
    ErrorEntry{91, "Object variable not set"},
    ErrorEntry{92, "For loop not initialized"},
    ErrorEntry{94, "Invalid use of Null"},
    ErrorEntry{424, "Object required"},
    ErrorEntry{429, "ActiveX component can't create object"},
    ErrorEntry{430, "Class doesn't support Automation"},
    ErrorEntry{438, "Object doesn't support this property or method"},
    ErrorEntry{440, "Automation error"},
    ErrorEntry{445, "Object doesn't support this action"},
    ErrorEntry{446, "Object doesn't support named arguments"},
    ErrorEntry{448, "Named argument not found"},
    ErrorEntry{449, "Argument not optional"},
    ErrorEntry{450, "Wrong number of arguments or invalid property assignment"},
    ErrorEntry{451, "Object not a collection"},
    ErrorEntry{500, "Variable is undefined"},
    ErrorEntry{501, "Illegal assignment"},
    ErrorEntry{502, "Object not safe for scripting"},
    ErrorEntry{505, "Invalid or unqualified reference"},
    ErrorEntry{506, "Class not defined"},
    ErrorEntry{1001, "Out of memory"},
    ErrorEntry{1002, "Syntax error"},
    ErrorEntry{1003, "Expected ':'"},
    ErrorEntry{1005, "Expected '('"},
    ErrorEntry{1006, "Expected ')'"},
    ErrorEntry{1007, "Expected ']'"},
    ErrorEntry{1010, "Expected identifier"},
    ErrorEntry{1011, "Expected '='"},
    ErrorEntry{1012, "Expected 'If'"},
    ErrorEntry{1013, "Expected 'To'"},
    ErrorEntry{1014, "Expected 'End'"},
    ErrorEntry{1015, "Expected 'Function'"},
    ErrorEntry{1016, "Expected 'Sub'"},
    ErrorEntry{1017, "Expected 'Then'"},
    ErrorEntry{1018, "Expected 'Wend'"},
    ErrorEntry{1019, "Expected 'Loop'"},
    ErrorEntry{1020, "Expected 'Next'"},
    ErrorEntry{1021, "Expected 'Case'"},
    ErrorEntry{1022, "Expected 'Select'"},
    ErrorEntry{1023, "Expected expression"},
    ErrorEntry{1024, "Expected statement"},
    ErrorEntry{1025, "Expected end of statement"},
    ErrorEntry{1026, "Expected integer constant"},
    ErrorEntry{1027, "Expected 'While', 'Until' or end of statement"},
    ErrorEntry{1029, "Expected 'With'"},
    ErrorEntry{1030, "Identifier too long"},
    ErrorEntry{1031, "Invalid number"},
    ErrorEntry{1032, "Invalid character"},
    ErrorEntry{1033, "Unterminated string constant"},
    ErrorEntry{1037, "Invalid use of 'Me' keyword"},
    ErrorEntry{1038, "'loop' without 'do'"},
    ErrorEntry{1039, "Invalid 'exit' statement"},
    ErrorEntry{1040, "Invalid 'for' loop control variable"},
    ErrorEntry{1041, "Name redefined"},
    ErrorEntry{1042, "Must be first statement on the line"},
    ErrorEntry{1044, "Cannot use parentheses when calling a Sub"},
    ErrorEntry{1045, "Expected literal constant"},
    ErrorEntry{1046, "Expected 'In'"},
    ErrorEntry{1047, "Expected 'Class'"},
    ErrorEntry{1048, "Must be defined inside a Class"},
    ErrorEntry{1049, "Expected Let or Set or Get in property declaration"},
    ErrorEntry{1050, "Expected 'Property'"},
    ErrorEntry{1051, "Number of arguments must be consistent across properties specification"},
    ErrorEntry{1052, "Cannot have multiple default property/method in a Class"},
    ErrorEntry{1053, "Class initialize or terminate do not have arguments"},
    ErrorEntry{1054, "Property set or let must have at least one argument"},
    ErrorEntry{1055, "Unexpected 'Next'"},
    ErrorEntry{1057, "'Default' specification must also specify 'Public'"},
    ErrorEntry{1058, "'Default' specification can only be on Property Get"},
    ErrorEntry{5017, "Syntax error in regular expression"},
    ErrorEntry{5018, "Unexpected quantifier"},
    ErrorEntry{5019, "Expected ']' in regular expression"},
    ErrorEntry{5020, "Expected ')' in regular expression"},
    ErrorEntry{5021, "Invalid range in character set"},
    ErrorEntry{32811, "Element not found"},
};

}  // namespace

std::string_view ErrorText(int32_t number) {
  for (const ErrorEntry& entry : kErrors)
    if (entry.number == number) return entry.text;
  return {};
}

ScriptError::ScriptError(int32_t number, std::string_view name)
    : Exception([&] {
        std::string text(ErrorText(number));
        if (text.empty()) text = "Unknown runtime error";
        if (!name.empty()) text += ": '" + std::string(name) + "'";
        return text;
      }()),
      number_(number),
      source_(kRuntimeSource) {}

ScriptError::ScriptError(int32_t number, std::string description, std::string source)
    : Exception(std::move(description)), number_(number), source_(std::move(source)) {}

ScriptError CompileError(int32_t number, int line, int column) {
  ScriptError error(number, std::string(ErrorText(number)), std::string(kCompileSource));
  error.SetPosition(line, column);
  return error;
}

}  // namespace quillon::vbscript
