#include "quillon/validation_report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/base/string_list.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "quillon/project_reread.h"
#include "quillon/unbound_actions.h"

namespace quillon {

namespace {

int ReportActions(const std::shared_ptr<IKWApplicationInstance>& instance, std::ostream& err) {
  auto errors = instance->GetProject()->ValidateProject(instance);
  int count = 0;
  for (int i = 0; errors && i < errors->GetErrorCount(); ++i) {
    auto entry = errors->GetValidationErrors(i);
    if (!entry) continue;
    const TStringList& lines = entry->GetErrors();
    for (int line = 0; line < lines.Count(); ++line) {
      // Each line is "caption=message".
      const std::string& text = lines[line];
      const std::size_t equals = text.find('=');
      const std::string caption = equals == std::string::npos ? std::string() : text.substr(0, equals);
      const std::string message = equals == std::string::npos ? text : text.substr(equals + 1);
      err << "Action list \"" << entry->GetActionListName() << "\", " << entry->GetActionDesc() << ": ";
      if (!caption.empty()) err << caption << ": ";
      err << message << '\n';
      ++count;
    }
  }
  return count;
}

// Reads the project file a second time, to hear of the members the load dropped and of the
// package actions it left out because no loaded package defines their type; each with its
// line, in the order of the file.
int ReportReadAgain(const std::string& projectFile, std::ostream& err) {
  std::vector<std::pair<int, std::string>> lines;
  const TIgnoredPropertyProc ignored = [&](const TIgnoredProperty& member) {
    std::string text = projectFile + ':' + std::to_string(member.Line);
    if (member.Column > 0) text += ':' + std::to_string(member.Column);
    text += ": \"" + member.Name + "\" is no property of " + member.ObjectName + "; the reader ignores it";
    lines.emplace_back(member.Line, std::move(text));
  };
  const std::vector<std::string> packages = TCoreCustomActions::Services()->GetPackageFiles();
  const TObjectReadProc read = [&](const TReadObject& object) {
    TUnboundAction action;
    if (IsUnboundAction(object, action)) lines.emplace_back(action.Line, UnboundActionText(projectFile, action, packages));
  };
  ReadProjectAgain(projectFile, ignored, read);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& line : lines) err << line.second << '\n';
  return static_cast<int>(lines.size());
}

}  // namespace

int ReportValidation(const std::shared_ptr<IKWApplicationInstance>& instance, const std::string& projectFile,
                     std::ostream& err) {
  return ReportReadAgain(projectFile, err) + ReportActions(instance, err);
}

}  // namespace quillon
