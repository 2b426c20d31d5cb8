// The command-line runner from start to end: options, engine start-up, packages, loading the
// project, running it while the main thread prints its messages, and the exit status.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {

class IKWApplicationInstance;
class IKWProject;
class TConsoleOutput;
class TSignalWatch;
struct TRunnerOptions;

class TRunnerApp {
 public:
  TRunnerApp(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // The process's exit status. Call from the process's initial thread, before any other
  // thread starts (the signal watch must be the only one to receive SIGINT and SIGTERM).
  int Main(const std::vector<std::string>& arguments);
  // Called once the options are good, before any thread starts: the process's set-up that a
  // run needs and a look at the usage or the version does not.
  void SetPrepareRun(void (*prepare)()) { prepareRun_ = prepare; }

 private:
  // The engine's part, once the options are good and the project file exists.
  int RunWithEngine(const std::string& projectFile, const TRunnerOptions& options, TSignalWatch& signals);
  // Loads the project and runs it, or does what the options ask instead; the engine is up.
  int LoadAndRun(const std::string& projectFile, const TRunnerOptions& options, TSignalWatch& signals);
  // The packages the user named load now; those found by default when first needed. Answers
  // whether every package the user named loaded.
  bool LoadPackages(const std::optional<std::string>& packages);
  // The action packages: the user's list, else the saved list and the "ActionDefs" folder
  // beside the program. Answers whether every package the user named loaded.
  bool LoadActionDefinitions(const std::optional<std::string>& packages);
  // The status of a load that failed: a class that only a package that failed to load could
  // have provided is a missing package rather than a broken project.
  int LoadFailureStatus(const std::string& projectFile, const std::string& message);
  // The status of a load stopped by a package action whose type no loaded package defines,
  // after naming each such action of the project with its line.
  int UnboundActionStatus(const std::string& projectFile, const std::string& message);
  // The status of a project with a dependency on an action list it does not have, after
  // naming each such dependency with its place and its list.
  int MissingDependencyStatus(const std::string& projectFile, IKWProject& project);
  // Sets every variable to its default before the run; answers the status to go on with.
  int ResetVariables(IKWApplicationInstance& instance);
  // -history and -export of a past run; the project and its log are open.
  int ReadHistory(IKWApplicationInstance& instance, const TRunnerOptions& options);
  // Writes run buildID (the latest when empty) to file; answers the status to end with. A
  // signal ends it, and nothing is written.
  int ExportRun(IKWApplicationInstance& instance, const std::string& buildID, const std::string& file);
  // Writes the project's side file after a run; answers the status to end with.
  int SaveSideFile(IKWApplicationInstance& instance);
  // Prints the last line; answers the status the process ends with.
  int Finish(int returnCode, const TSignalWatch& signals);

  std::ostream& out_;
  std::ostream& err_;
  void (*prepareRun_)() = nullptr;
  // The signals of the run under way, which an export asks between rows.
  const TSignalWatch* signals_ = nullptr;
  // Packages that failed to load, and classes a project load asked for and did not find.
  std::vector<std::string> failedPackages_;
  std::vector<std::string> missingClasses_;
  // The load met a package action whose type no loaded package defines.
  bool unboundActionFound_ = false;
};

}  // namespace quillon
