/*
 * Runs a program for a script and turns the outcome into returned text or a raised exception, with
 * mustWait choosing which signs of failure count.
 */
#include "core/scriptengines/functions/process_functions.h"

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/process/run_process.h"

namespace quillon {

std::string ScriptRunProcess(std::string_view appPath, std::string_view appParams, bool hideWin, bool mustWait,
                             std::string_view startDir) {
  TStringList output;
  const uint32_t exitCode = RunProcess(appPath, appParams, hideWin, mustWait, startDir, &output, nullptr);
  if (!mustWait) {
    // Not waiting, only a failed start leaves a line behind.
    if (output.Count() > 0) throw Exception(output[0]);
    return {};
  }
  // The captured output is dropped here, so the script learns only the number.
  if (exitCode != 0) throw Exception("Error running process, exit code: " + std::to_string(exitCode));
  return output.Text();
}

}  // namespace quillon
