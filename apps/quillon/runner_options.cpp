#include "quillon/runner_options.h"

#include "core/stepping/return_codes.h"
#include "libs/cmdline/options_registry.h"
#include "libs/cmdline/parse_result.h"

namespace quillon {

namespace {

using cmdline::TOptionsRegistry;

void PrintUsage(std::ostream& stream) {
  TOptionsRegistry::PrintUsage([&](const std::string& line) { stream << line << '\n'; }, true);
}

}  // namespace

std::optional<int> ParseRunnerOptions(const std::vector<std::string>& arguments, TRunnerOptions& options,
                                      std::ostream& out, std::ostream& err) {
  TOptionsRegistry::Clear();
  TOptionsRegistry::RegisterUnNamedOption<std::string>("project", "The project file to run",
                                                       [&](const std::string& value) { options.Project = value; })
      ->SetRequired(true);
  // Takes an empty list too, which loads no package at all.
  TOptionsRegistry::RegisterOption<std::string>(
      "packages", "", "Plug-in packages to load: -packages:<list>, names separated by \";\" (an empty list loads none)",
      [&](const std::string& value) { options.Packages = value; })
      ->SetHasValue(false);
  TOptionsRegistry::RegisterOption<bool>("help", "", "Shows this usage", [&](const bool&) { options.Help = true; });

  const auto result = TOptionsRegistry::Parse(arguments);
  if (options.Help) {
    PrintUsage(out);
    return rcOK;
  }
  if (result->GetHasErrors()) {
    err << result->GetErrorText() << '\n';
    PrintUsage(err);
    return rcInvalidArgs;
  }
  return std::nullopt;
}

}  // namespace quillon
