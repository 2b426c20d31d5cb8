/*
 * Stores where the NUnit console runners are and searches for one when the first setting is empty.
 * Reading that location starts the search: the registry's open command for NUnit files leads to a
 * program, and a console runner in the same folder becomes the location. Loading and saving move
 * both values between the option store and two strings, which the published properties read
 * directly and change through the setters. The class must be registered with the options service
 * before the lookup at the end can return its object.
 */
#include "plugins/dotnet/nunit/nunit_options.h"

#include <filesystem>
#include <system_error>

#include "core/base/reflection/class_builder.h"
#include "core/base/trim.h"
#include "core/options/option_page.h"
#include "core/options/options_service.h"
#include "core/options/options_store_interfaces.h"
#include "core/utils/file_name_text.h"
#include "core/utils/string_quote.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/pages/nunit_options_frame.h"

namespace quillon {

namespace {

constexpr const char* kAssociationKeys[] = {"Applications\\nunit.exe\\shell\\Open\\command",
                                            "NUnitTestProject\\shell\\Open\\command"};

bool AssociatedFileExists(const std::string& path) {
  std::error_code error;
  // The error_code overload answers false for a path that cannot be queried, where the other
  // overload would throw.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The default value of the first association key that opens, as text; empty without one.
std::string AssociationCommand(IRegistryStore& registry) {
  for (const char* key : kAssociationKeys) {
    if (!registry.KeyExists(TRegistryRoot::ClassesRoot, key)) continue;
    TRegistryValue value;
    // Only a missing key leads on to the next one. A key that exists but has no readable text
    // value ends the search with an empty answer.
    if (!registry.ReadValue(TRegistryRoot::ClassesRoot, key, "", value)) return {};
    if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) return {};
    // Registry text may carry a terminating NUL, so the command stops at the first one; without
    // one, find gives npos and substr keeps everything.
    return value.Data.substr(0, value.Data.find('\0'));
  }
  return {};
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWNUnitOptions) {
  // Reads the field and not GetNUnitLocation, so reading the property starts no registry search.
  c.Property(
      "NUnitLocation", [](const TKWNUnitOptions& o) { return o.nunitLocation_; },
      [](TKWNUnitOptions& o, const std::string& value) { o.SetNUnitLocation(value); });
  c.Property(
      "NUnit30Location", [](const TKWNUnitOptions& o) { return o.nunit30Location_; },
      [](TKWNUnitOptions& o, const std::string& value) { o.SetNUnit30Location(value); });
}

void TKWNUnitOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  // Assigning the fields directly bypasses the setters and their SetModified call.
  nunitLocation_ = reader.ReadString("NUnitLocation", "");
  nunit30Location_ = reader.ReadString("NUnit30Location", "");
}

void TKWNUnitOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  // Writes the field as it stands, so a detected path is stored too once a save takes place.
  writer.WriteString("NUnitLocation", nunitLocation_);
  writer.WriteString("NUnit30Location", nunit30Location_);
}

std::string TKWNUnitOptions::GetNUnitLocation() {
  // While no runner is found the field stays empty, so each call searches again.
  if (nunitLocation_.empty()) AutodetectNUnitPath();
  return nunitLocation_;
}

void TKWNUnitOptions::SetNUnitLocation(const std::string& value) {
  if (value == nunitLocation_) return;
  nunitLocation_ = value;
  SetModified(true);
}

void TKWNUnitOptions::SetNUnit30Location(const std::string& value) {
  if (value == nunit30Location_) return;
  nunit30Location_ = value;
  SetModified(true);
}

void TKWNUnitOptions::AutodetectNUnitPath() {
  const std::string runner = nunit_options::RunnerOfAssociation(AssociationCommand(*NewRegistryStore()));
  if (!runner.empty()) nunitLocation_ = runner;
}

namespace nunit_options {

std::string RunnerOfAssociation(std::string command) {
  if (const auto at = command.find(" \"%1\""); at != std::string::npos) command.erase(at, 5);
  // Turns the first doubled backslash into a single one. For example, "C:\\NUnit\nunit.exe" "%1"
  // loses its argument above, becomes C:\NUnit\nunit.exe here and after unquoting, and leads to
  // C:\NUnit\nunit-console.exe.
  if (const auto at = command.find("\\\\"); at != std::string::npos) command.erase(at, 1);
  const std::string program = StripQuotes(TrimControlAndBlanks(command));
  if (!AssociatedFileExists(program)) return {};
  const std::string runner = ExtractFilePath(program) + "nunit-console.exe";
  return AssociatedFileExists(runner) ? runner : std::string();
}

void RegisterOptions(bool ide) {
  OptionsService()->RegisterOption(OptionsClassOf<TKWNUnitOptions>(), "NUnit");
  if (ide) {
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWNUnitOptions>(),
                                          {OptionPageClassOf<TNUnitOptionsFrame>("TNUnitOptionsFrame")});
  }
}

std::shared_ptr<IKWNUnitOptions> NUnitOptions() {
  return Supports<IKWNUnitOptions>(
      OptionsService()->GetOptionsObject(TKWNUnitOptions::ClassCategory(), TKWNUnitOptions::ClassName()));
}

}  // namespace nunit_options

}  // namespace quillon
