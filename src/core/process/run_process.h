// The simple way to run a program: its standard output and error go together into a
// temporary file, whose lines are added to a list once the program has ended.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

class TEvent;
class TStringList;

// Runs program with parameters (split by the Windows command-line rules, no shell) in
// startFolder (empty: the current one). Waiting, answers the exit code, or 999 when
// cancelEvent came first (the program and its process group are then killed); not waiting,
// answers 0. With output and waiting, the program's output lines are added to output, or
// "Process Terminated!" after a cancel. A program that cannot be started adds "Failed to
// execute program. Error : <message>" to output and answers the system's error code.
uint32_t RunProcess(std::string_view program, std::string_view parameters, bool hideWindow, bool wait,
                    std::string_view startFolder, TStringList* output, TEvent* cancelEvent);

}  // namespace quillon
