/*
 * Keeps three .NET hosting settings in step with the stored options through one table of names,
 * fields and defaults, which loading and saving share. The setters go past the table and flag the
 * object as modified only on a real change. A separate path reads one of the settings directly
 * from the settings file under a machine-wide lock, so it needs neither the registered object nor
 * the options service.
 */
#include "core/dotnet/clr_options.h"

#include <charconv>

#include "core/options/option_table.h"
#include "core/options/options_service.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/product_files.h"
#include "platform/file_mutex.h"

namespace quillon {

namespace {

constexpr std::string_view kSection = "CLRHOST";

// Decimal, or hexadecimal after "0x" in either letter case; none for any other text.
std::optional<long long> ParseInteger(std::string_view text) {
  // "0x1F" gives 31. "0x" alone is too short for the prefix test, so it is read as decimal, stops
  // at the "x" and gives none, as do a leading blank, a "+" and a number too big for long long.
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

const TOptionTable<TKWCLROptions>& TKWCLROptions::Table() {
  static const TOptionTable<TKWCLROptions> table{
      {"HostedFrameworkVersion", &TKWCLROptions::hostedFrameworkVersion_, "v4.0"},
      {"UseCustomAppDomain", &TKWCLROptions::customAppDomain_, true},
      {"UnloadOnBuildEnd", &TKWCLROptions::unloadOnBuildEnd_, false},
  };
  return table;
}

void TKWCLROptions::LoadOptions(IKWOptionsReader& reader) { Table().Load(*this, reader); }

void TKWCLROptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  Table().Save(*this, writer);
}

void TKWCLROptions::SetHostedFrameworkVersion(const std::string& value) {
  if (hostedFrameworkVersion_ == value) return;
  hostedFrameworkVersion_ = value;
  SetModified(true);
}

void TKWCLROptions::SetUseCustomAppDomain(bool value) {
  if (customAppDomain_ == value) return;
  customAppDomain_ = value;
  SetModified(true);
}

void TKWCLROptions::SetUnloadOnBuildEnd(bool value) {
  if (unloadOnBuildEnd_ == value) return;
  unloadOnBuildEnd_ = value;
  SetModified(true);
}

namespace clr_options {

void Register() { OptionsService()->RegisterOption(OptionsClassOf<TKWCLROptions>(), "DOTNETOPT"); }

std::shared_ptr<IKWCLROptions> CLROptions() {
  return Supports<IKWCLROptions>(
      OptionsService()->GetOptionsObject(TKWCLROptions::ClassCategory(), TKWCLROptions::ClassName()));
}

bool GetUseCustomAppDomain() {
  const std::string fileName = GetProductIniFileName();
  TFileMutex lock;
  // The scope is set before Acquire, and the file is opened only once the lock is held, so the
  // read can't overlap a writer that takes the same lock.
  lock.SetScope(TLockScope::Machine);
  lock.Acquire(fileName);
  // The lock's object releases it on every way out.
  TIniFile ini(fileName);
  const std::optional<long long> value = ParseInteger(ini.ReadString(kSection, "UseCustomAppDomain", ""));
  return !value || *value != 0;
}

std::string GetHostedVersion() { return "4.0"; }

}  // namespace clr_options

}  // namespace quillon
