#include "quillon/validation_report.h"

#include "core/actions/action_interfaces.h"
#include "core/base/stream.h"
#include "core/base/string_list.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/ignored_property.h"
#include "core/project/formats/project_file_version.h"
#include "core/project/formats/project_zip_stream.h"
#include "core/project/formats/xml_reader.h"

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

// Reads the project file a second time, in its current format, to hear of the members the
// load dropped; the formats of former versions drop retired names by design and are not asked.
int ReportIgnoredMembers(const std::string& projectFile, std::ostream& err) {
  int count = 0;
  const TIgnoredPropertyProc report = [&](const TIgnoredProperty& member) {
    err << projectFile << ':' << member.Line;
    if (member.Column > 0) err << ':' << member.Column;
    err << ": \"" << member.Name << "\" is no property of " << member.ObjectName << "; the reader ignores it\n";
    ++count;
  };
  const std::string extension = ProjectFileExtension(projectFile);
  if (extension == ".tqp5" || extension == ".tqz5") {
    TDSLReader reader;
    reader.SetOnIgnoredProperty(report);
    if (extension == ".tqp5") {
      reader.LoadFromFile(projectFile);
    } else {
      reader.LoadFromStream(*OpenProjectArchiveEntry(projectFile, ProjectArchiveEntryName(cCurrentProjectFileVersion)));
    }
  } else if (extension == ".tqx5") {
    TXMLReader reader;
    reader.SetOnIgnoredProperty(report);
    if (reader.LoadFile(projectFile)) reader.Deserialize(nullptr);
  }
  return count;
}

}  // namespace

int ReportValidation(const std::shared_ptr<IKWApplicationInstance>& instance, const std::string& projectFile,
                     std::ostream& err) {
  return ReportIgnoredMembers(projectFile, err) + ReportActions(instance, err);
}

}  // namespace quillon
