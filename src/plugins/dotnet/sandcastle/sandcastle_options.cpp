/*
 * Keeps the paths of the three Sandcastle tools and hands them to the actions through one options
 * object. LoadOptions fills each path from the store or, failing that, from the default folder;
 * the setters record a change only when the value differs, and SaveOptions writes the paths back.
 * Register must have run before SandCastleOptions can find the object, so callers test its result
 * for null.
 */
#include "plugins/dotnet/sandcastle/sandcastle_options.h"

#include <filesystem>
#include <system_error>

#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"
#include "platform/environment.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWSandCastleOptions) {
  using O = TKWSandCastleOptions;
  // Writing goes through the setter rather than the field, so that a change made by property also
  // marks the options as modified.
  c.Property(
      "MRefBuilderPath", [](const O& o) { return o.mrefBuilder_; },
      [](O& o, const std::string& value) { o.SetMRefBuilderPath(value); });
  c.Property(
      "BuildAssemblerPath", [](const O& o) { return o.buildAssembler_; },
      [](O& o, const std::string& value) { o.SetBuildAssemblerPath(value); });
  c.Property(
      "XslTransformPath", [](const O& o) { return o.xslTransform_; },
      [](O& o, const std::string& value) { o.SetXslTransformPath(value); });
}

// With PROGRAMFILES set to C:\Program Files, BuildAssembler.exe is looked for at C:\Program
// Files/Sandcastle/ProductionTools/BuildAssembler.exe.
std::string TKWSandCastleOptions::DefaultToolPath(const std::string& tool) {
  const std::string programFiles = TProcessEnvironment::GetOrEmpty("PROGRAMFILES");
  if (programFiles.empty()) return {};
  const std::string path = programFiles + "/Sandcastle/ProductionTools/" + tool;
  std::error_code error;
  // The overload with an error code does not throw for a file system error; an unreadable or
  // missing path counts as not found.
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

void TKWSandCastleOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  // An empty stored string is treated like a missing one, so clearing a path brings the default
  // back at the next load. The fields are assigned directly, not through Set, and loading
  // therefore does not mark the options as modified here.
  auto read = [&](const char* name, const char* tool) {
    std::string value = reader.ReadString(name, "");
    return value.empty() ? DefaultToolPath(tool) : value;
  };
  buildAssembler_ = read("SandCastleBuildAssemblerPath", "BuildAssembler.exe");
  mrefBuilder_ = read("SandCastleMRefBuilderPath", "MRefBuilder.exe");
  xslTransform_ = read("SandCastleXslTransformPath", "XslTransform.exe");
}

void TKWSandCastleOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  // Writes the path in use, so a default found by LoadOptions is stored as a fixed path from then
  // on. The names must match those read there.
  writer.WriteString("SandCastleMRefBuilderPath", mrefBuilder_);
  writer.WriteString("SandCastleBuildAssemblerPath", buildAssembler_);
  writer.WriteString("SandCastleXslTransformPath", xslTransform_);
}

// Shared by the three setters; storing an equal value leaves the modified flag alone.
void TKWSandCastleOptions::Set(std::string& field, const std::string& value) {
  if (field == value) return;
  field = value;
  SetModified(true);
}

void TKWSandCastleOptions::SetMRefBuilderPath(const std::string& value) { Set(mrefBuilder_, value); }
void TKWSandCastleOptions::SetBuildAssemblerPath(const std::string& value) { Set(buildAssembler_, value); }
void TKWSandCastleOptions::SetXslTransformPath(const std::string& value) { Set(xslTransform_, value); }

namespace sandcastle_options {

void Register() { OptionsService()->RegisterOption(OptionsClassOf<TKWSandCastleOptions>(), "SANDCASTLE"); }

std::shared_ptr<IKWSandCastleOptions> SandCastleOptions() {
  return Supports<IKWSandCastleOptions>(
      OptionsService()->GetOptionsObject(TKWSandCastleOptions::ClassCategory(), TKWSandCastleOptions::ClassName()));
}

}  // namespace sandcastle_options

}  // namespace quillon
