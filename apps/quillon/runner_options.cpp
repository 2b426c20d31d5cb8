#include "quillon/runner_options.h"

#include "core/base/engine_version.h"
#include "core/base/exception.h"
#include "core/stepping/return_codes.h"
#include "libs/cmdline/options_registry.h"
#include "libs/cmdline/parse_result.h"

namespace quillon {

namespace {

using cmdline::TOptionsRegistry;

void PrintUsage(std::ostream& stream) {
  TOptionsRegistry::PrintUsage([&](const std::string& line) { stream << line << '\n'; }, true);
}

// A parameter file that is missing, or one that cannot be read or names itself, decides the
// status over any other error of the command line: the arguments it held were never seen.
int StatusOfErrors(const std::vector<std::string>& errors) {
  for (const std::string& error : errors) {
    // A file named in another file carries the place that names it.
    const bool fileError = error.find("Parameter File [") != std::string::npos;
    if (!fileError) continue;
    const std::string missing = "] does not exist";
    const bool isMissing =
        error.size() >= missing.size() && error.compare(error.size() - missing.size(), missing.size(), missing) == 0;
    return isMissing ? rcParamFileMissing : rcParamFileError;
  }
  return rcInvalidArgs;
}

// NAME=VALUE; the value may hold "=" again.
std::pair<std::string, std::string> SplitAssignment(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    throw Exception("Expected NAME=VALUE but got \"" + text + "\"");
  }
  return {text.substr(0, equals), text.substr(equals + 1)};
}

void RegisterOptions(TRunnerOptions& options) {
  TOptionsRegistry::Clear();
  TOptionsRegistry::RegisterUnNamedOption<std::string>("project", "The project file to run",
                                                       [&](const std::string& value) { options.Project = value; })
      ->SetRequired(true);
  TOptionsRegistry::RegisterUnNamedOption<std::string>(
      "list", "Action lists to run in this order, each with its dependencies (none: \"Default\")",
      [&](const std::string& value) { options.Lists.push_back(value); })
      ->SetRepeats(true);
  // Takes an empty list too, which loads no package at all.
  TOptionsRegistry::RegisterOption<std::string>(
      "packages", "", "Plug-in packages to load: -packages:<list>, names separated by \";\" (an empty list loads none)",
      [&](const std::string& value) { options.Packages = value; })
      ->SetHasValue(false);
  TOptionsRegistry::RegisterOption<std::string>(
      "var", "", "Sets a project or global variable before the run: -var:NAME=VALUE (repeatable)",
      [&](const std::string& value) { options.Variables.push_back(SplitAssignment(value)); });
  TOptionsRegistry::RegisterOption<std::string>(
      "p", "", "Reads further arguments from a file, one a line: -p:FILE or @FILE", [](const std::string&) {})
      ->SetIsOptionFile(true);
  TOptionsRegistry::RegisterOption<std::string>(
      "log", "", "Writes the run log to this .log5 file: -log:FILE; -log: runs without a log",
      [&](const std::string& value) { options.Log = value; })
      ->SetHasValue(false);
  TOptionsRegistry::RegisterOption<bool>("history", "", "Prints the runs the log holds, newest first",
                                         [&](const bool& value) { options.History = value; });
  TOptionsRegistry::RegisterOption<std::string>(
      "export", "", "Exports the run to a .txt, .xml or .html file: -export:FILE",
      [&](const std::string& value) { options.Export = value; });
  TOptionsRegistry::RegisterOption<int>("run", "",
                                        "With -export: exports run N of -history instead of running the project",
                                        [&](const int& value) { options.Run = value; });
  TOptionsRegistry::RegisterOption<bool>("validate", "", "Validates the project without running it",
                                         [&](const bool& value) { options.Validate = value; });
  TOptionsRegistry::RegisterOption<bool>("lists", "", "Prints the project's action lists",
                                         [&](const bool& value) { options.ShowLists = value; });
  TOptionsRegistry::RegisterOption<bool>("quiet", "", "Prints only warnings, errors and the result",
                                         [&](const bool& value) { options.Quiet = value; });
  TOptionsRegistry::RegisterOption<bool>("version", "", "Prints the program's version",
                                         [&](const bool& value) { options.Version = value; });
  TOptionsRegistry::RegisterOption<bool>("help", "h", "Shows this usage", [&](const bool& value) { options.Help = value; });
  TOptionsRegistry::RegisterOption<bool>("?", "", "Shows this usage", [&](const bool& value) { options.Help = value; });
}

}  // namespace

std::optional<int> ParseRunnerOptions(const std::vector<std::string>& arguments, TRunnerOptions& options,
                                      std::ostream& out, std::ostream& err) {
  RegisterOptions(options);
  const auto result = TOptionsRegistry::Parse(arguments);
  if (options.Help) {
    PrintUsage(out);
    return rcOK;
  }
  if (options.Version) {
    out << "quillon " << EngineVersionText() << '\n';
    return rcOK;
  }
  if (result->GetHasErrors()) {
    const auto* parsed = dynamic_cast<const cmdline::TCommandLineParseResult*>(result.get());
    err << result->GetErrorText();
    // An error in a parameter file is a line of that file, which the usage would bury.
    if (!parsed || !parsed->GetHasParameterFileErrors()) {
      err << '\n';
      PrintUsage(err);
    }
    return parsed ? StatusOfErrors(parsed->Errors()) : rcInvalidArgs;
  }
  if (options.Run && !options.Export) {
    err << "-run names the run to export: give -export:FILE as well\n";
    return rcInvalidArgs;
  }
  return std::nullopt;
}

}  // namespace quillon
