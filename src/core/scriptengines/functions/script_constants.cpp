/*
 * Holds one fixed table of names and integers and hands it to the scripting service entry by
 * entry, each value wrapped in a TVariant. The table is built on the first call and lives until
 * the program ends, so the returned reference stays valid.
 */
#include "core/scriptengines/functions/script_constants.h"

#include <string>

#include "core/scripting/core_scripting_service.h"

namespace quillon {

// Values are unique only within a group (lfXML, mbOK and btFull are all 0), so a number alone does
// not lead back to a name. The message-box values add up: mbYESNOCANCEL + mbICONQUESTION +
// mbDEFBUTTON2 is 3 + 32 + 256 = 291.
const std::vector<std::pair<std::string_view, int>>& ScriptFunctionConstants() {
  // Stored projects' scripts use these names as they stand, misspelling included.
  static const std::vector<std::pair<std::string_view, int>> constants = {
      {"lfXML", 0},          {"lfHTML", 1},           {"lfText", 2},
      {"mbOK", 0},           {"mbOKCANCEL", 1},       {"mbABORTRETRYIGNORE", 2},
      {"mbYESNOCANCEL", 3},  {"mbRETRYCANCEL", 5},    {"mbICONHAND", 16},
      {"mbICONQUESTION", 32}, {"mbICONEXCLAMATION", 48}, {"mbICONASTERISK", 64},
      {"mbDEFBUTTON1", 0},   {"mbDEFBUTTON2", 256},   {"mbDEFBUTTON3", 512},
      {"mbDEFBUTTON4", 768}, {"mrOK", 1},             {"mrCANCEL", 2},
      {"mrABORT", 3},        {"mrRETRY", 4},          {"mrIGNORE", 5},
      {"mrYES", 6},          {"mrNO", 7},             {"mrCLOSE", 8},
      {"mrHELP", 9},         {"btFull", 0},           {"btFromCurrent", 1},
      {"btSelected", 2},     {"btSelectedAndChilren", 3}, {"ForReading", 1},
      {"ForWriting", 2},     {"ForAppending", 8},     {"TristateTrue", -1},
      {"TristateFalse", 0},  {"TristateUseDefault", 2}, {"stInformation", 0},
      {"stSuccess", 1},      {"stWarning", 2},        {"stError", 3},
      {"stDebug", 4},
  };
  return constants;
}

void RegisterScriptFunctionConstants(ICoreScriptingService& service) {
  for (const auto& [name, value] : ScriptFunctionConstants()) service.RegisterConstant(std::string(name), TVariant(value));
}

}  // namespace quillon
