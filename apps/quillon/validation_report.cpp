#include "quillon/validation_report.h"

#include <filesystem>

#include "core/actions/action_interfaces.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/project/formats/dsl_parser.h"
#include "core/project/formats/dsl_reader.h"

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

int ReportIgnoredMembers(const std::string& projectFile, std::ostream& err) {
  if (!SameText(std::filesystem::path(projectFile).extension().string(), ".tqp5")) return 0;
  int count = 0;
  TDSLReader reader;
  reader.SetOnIgnoredProperty([&](const TIgnoredProperty& member) {
    err << projectFile << ':' << member.Line << ':' << member.Column << ": \"" << member.Name << "\" is no property of "
        << member.ObjectName << "; the reader ignores it\n";
    ++count;
  });
  reader.LoadFromFile(projectFile);
  return count;
}

}  // namespace

int ReportValidation(const std::shared_ptr<IKWApplicationInstance>& instance, const std::string& projectFile,
                     std::ostream& err) {
  return ReportIgnoredMembers(projectFile, err) + ReportActions(instance, err);
}

}  // namespace quillon
