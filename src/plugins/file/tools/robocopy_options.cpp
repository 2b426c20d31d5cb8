#include "plugins/file/tools/robocopy_options.h"

#include <filesystem>

#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"
#include "core/utils/path_utils.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWRobocopyOptions) {
  c.Property(
      "RobocopyPath", [](const TKWRobocopyOptions& o) { return o.path_; },
      [](TKWRobocopyOptions& o, const std::string& value) { o.SetRobocopyPath(value); });
}

void TKWRobocopyOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  path_.clear();
  path_ = reader.ReadString("Location", "");
  if (path_.empty()) path_ = TryToFindRobocopyPath();
}

void TKWRobocopyOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteString("Location", path_);
}

void TKWRobocopyOptions::SetRobocopyPath(const std::string& path) {
  if (path == path_) return;
  path_ = path;
  SetModified(true);
}

std::string TKWRobocopyOptions::TryToFindRobocopyPath() {
  std::string folder = TPathUtils::GetSysDirectory();
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string path = folder + "robocopy.exe";
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

void RegisterRobocopyOptions(bool /*isIDE*/) {
  OptionsService()->RegisterOption(OptionsClassOf<TKWRobocopyOptions>(), "ROBOCOPYICON");
}

std::shared_ptr<IKWRobocopyOptions> RobocopyOptions() {
  return Supports<IKWRobocopyOptions>(
      OptionsService()->GetOptionsObject(TKWRobocopyOptions::ClassCategory(), TKWRobocopyOptions::ClassName()));
}

}  // namespace quillon
