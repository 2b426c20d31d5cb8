/*
 * Keeps three text lists: known packages as path=description lines, and disabled and removed
 * packages by file name. LoadFromOptions fills them from the settings, and SaveToOptions writes
 * them back; edits in between change only the lists in memory. Known packages have to be loaded
 * before the disabled names, because DisablePackage ignores a file it cannot find among them.
 * KnownPackageIndex does the matching for most methods that take a file name, and accepts a full
 * path, a path relative to the program's folder or a bare name.
 */
#include "core/stepping/package_settings_list.h"

#include <filesystem>

#include "core/base/names.h"
#include "core/options/options_store.h"
#include "core/options/options_store_interfaces.h"
#include "core/stepping/package_description.h"
#include "core/utils/path_utils.h"

namespace quillon {
namespace {

// These names are the keys of saved settings, so renaming one loses what is stored under it. Known
// and removed packages belong to the machine and disabled ones to the user, so each user can
// switch off a shared package.
constexpr std::string_view kKnownSection = "KnownPackages";
constexpr std::string_view kDisabledSection = "DisabledPackages";
constexpr std::string_view kRemovedSection = "RemovedActionDefPackages";

std::string PackageFileName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtensionOf(std::string_view path) {
  const std::string name = PackageFileName(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// A line without an equals sign is a name as a whole, since substr up to npos takes everything.
std::string NameOfLine(const std::string& line) { return line.substr(0, line.find('=')); }

int IndexOfText(const TStringList& list, std::string_view text) {
  for (int i = 0; i < list.Count(); ++i) {
    if (SameText(list[i], text)) return i;
  }
  return -1;
}

// Runs backwards, so that a deletion does not shift entries still to be looked at.
void DeleteEvery(TStringList& list, std::string_view text) {
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (SameText(list[i], text)) list.Delete(i);
  }
}

// The program's folder with its trailing delimiter.
std::string AppFolder() { return TPathUtils::GetAppPath(); }

// The value names of one section of a settings file, in file order.
TStringList SectionNames(TKWOptionType scope, std::string_view section) {
  auto reader = NewOptionsReader(scope);
  reader->SetKey(section, false);
  TStringList names;
  reader->ReadCurrentSectionNames(&names);
  return names;
}

}  // namespace

std::string ExpandPackagePath(std::string_view file) {
  if (file.empty()) return {};
  std::string path(file);
  if (path.front() == '/') return path;
  // Backslashes are turned first, so that a leading one is stripped as well: "\plugins\a.so"
  // becomes "plugins/a.so" under the program's folder. A path that starts with "/" has already
  // been returned unchanged.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return AppFolder() + path;
}

bool IsActionDefPackage(std::string_view file) {
  const std::string extension = ExtensionOf(file);
  return SameText(extension, ".pkg") || SameText(extension, ".pkgx");
}

std::shared_ptr<IKWPackagesList> GetPackagesList() { return std::make_shared<TKWPackagesList>(); }

// Splits at the first equals sign, as NameOfLine does: "a.so=x=y" has the name "a.so" and the
// description "x=y". A description may therefore contain the sign, but a path may not.
std::string TKWPackagesList::GetDescription(int index) {
  const std::string& line = FKnownPackages[index];
  const auto equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

std::string TKWPackagesList::GetFileName(int index) { return NameOfLine(FKnownPackages[index]); }

// Adding a package takes back an earlier removal. It does not look for an existing line of the
// same file; EnablePackage makes that check before it calls here.
void TKWPackagesList::AddPackage(const std::string& file, const std::string& description, bool enabled) {
  const std::string path = ExpandPackagePath(file);
  DeleteEvery(FRemovedActionDefPackages, PackageFileName(path));
  FKnownPackages.Add(path + "=" + description);
  if (!enabled) FDisabledPackages.Add(PackageFileName(path));
}

void TKWPackagesList::DeletePackage(int index) {
  // The name is read before the line goes, because the index then points at the next package.
  // Dropping the disabled mark as well lets the package start enabled if it is added again.
  const std::string name = GetFileName(index);
  FKnownPackages.Delete(index);
  if (IsActionDefPackage(name)) FRemovedActionDefPackages.Add(PackageFileName(name));
  const int disabled = DisabledPackageIndex(name);
  if (disabled >= 0) FDisabledPackages.Delete(disabled);
}

void TKWPackagesList::EnablePackage(const std::string& file) {
  if (KnownPackageIndex(file) < 0) {
    // An unknown file is added as well as enabled, which opens its library to read the
    // description; the name as given stands in when there is none.
    const std::string description = PackageDescription(ExpandPackagePath(file));
    AddPackage(file, description.empty() ? file : description, true);
    return;
  }
  const int disabled = DisabledPackageIndex(file);
  if (disabled >= 0) FDisabledPackages.Delete(disabled);
}

void TKWPackagesList::DisablePackage(const std::string& file) {
  const int index = KnownPackageIndex(file);
  if (index < 0) return;
  // The name comes from the known line, not from the caller, because the two can differ: disabling
  // "/x/a.pkg" when "/x/a.pkgx" is known stores "a.pkgx", which is the name GetEnabled looks for.
  const std::string name = PackageFileName(GetFileName(index));
  if (IndexOfText(FDisabledPackages, name) < 0) FDisabledPackages.Add(name);
}

// Goes through DeletePackage, so action-definition packages end up in the removed list and
// disabled marks are dropped too.
void TKWPackagesList::Clear() {
  while (GetCount() > 0) DeletePackage(0);
}

bool TKWPackagesList::GetEnabled(int index) { return DisabledPackageIndex(GetFileName(index)) < 0; }

bool TKWPackagesList::IsPackageEnabled(const std::string& file) {
  const int index = KnownPackageIndex(file);
  return index >= 0 && GetEnabled(index);
}

// The first three searches run only until one succeeds: the full path, then a line holding just
// the file name, then the .pkgx of the same path for a .pkg. The last loop can override them when
// a bare name was given. With the program in "/opt/app/" and the lines "/opt/x/tools.so" and
// "/opt/app/tools.so", "tools.so" first finds index 1, but the last loop returns 0. A name with a
// folder in it cannot match there and keeps the earlier answer.
int TKWPackagesList::KnownPackageIndex(const std::string& file) {
  const std::string path = ExpandPackagePath(file);
  int index = -1;
  for (int i = 0; i < GetCount() && index < 0; ++i) {
    if (SameText(GetFileName(i), path)) index = i;
  }
  for (int i = 0; i < GetCount() && index < 0; ++i) {
    if (SameText(GetFileName(i), PackageFileName(path))) index = i;
  }
  if (index < 0 && SameText(ExtensionOf(path), ".pkg")) {
    for (int i = 0; i < GetCount() && index < 0; ++i) {
      if (SameText(GetFileName(i), path + "x")) index = i;
    }
  }
  // A line whose file name is the text as given wins.
  for (int i = 0; i < GetCount(); ++i) {
    if (SameText(PackageFileName(GetFileName(i)), file)) return i;
  }
  return index;
}

bool TKWPackagesList::IsRemovedActionDefPackage(const std::string& file) {
  return IndexOfText(FRemovedActionDefPackages, PackageFileName(file)) >= 0;
}

void TKWPackagesList::AddRemovedActionDefPAckage(const std::string& file) {
  const int known = IndexOfText(FKnownPackages, file);
  if (known >= 0) FKnownPackages.Delete(known);
  FRemovedActionDefPackages.Add(PackageFileName(file));
}

int TKWPackagesList::DisabledPackageIndex(const std::string& file) {
  // AddPackage and DisablePackage store bare file names, so two packages of the same name in
  // different folders share one disabled mark.
  int index = IndexOfText(FDisabledPackages, PackageFileName(file));
  if (index < 0) index = IndexOfText(FDisabledPackages, AppFolder() + file);
  if (index < 0 && SameText(ExtensionOf(file), ".pkg")) index = IndexOfText(FDisabledPackages, file + "x");
  return index;
}

// Adds to the lists without clearing them, so it is meant for a new list such as GetPackagesList
// returns.
void TKWPackagesList::LoadFromOptions() {
  auto machine = NewOptionsReader(ktMachine);
  machine->SetKey(kKnownSection, false);
  TStringList known;
  machine->ReadCurrentSectionNames(&known);
  // A package saved without a description gets its own saved name as one.
  for (const std::string& name : known) AddPackage(name, machine->ReadString(name, name), true);

  for (const std::string& name : SectionNames(ktUser, kDisabledSection)) DisablePackage(name);

  std::error_code error;
  for (const std::string& name : SectionNames(ktMachine, kRemovedSection)) {
    if (std::filesystem::exists(name, error)) FRemovedActionDefPackages.Add(name);
  }
}

void TKWPackagesList::SaveToOptions() {
  const std::string app = AppFolder();
  auto machine = NewOptionsWriter(ktMachine);
  machine->SetKey(kKnownSection, true);
  for (int i = 0; i < GetCount(); ++i) {
    std::string name = GetFileName(i);
    // Paths under the program's folder are saved relative to it, and ExpandPackagePath puts the
    // folder back on loading: with "/opt/app/", "/opt/app/plugins/a.so" is saved as
    // "plugins/a.so". Lowering ASCII letters keeps the length, so the position found also fits the
    // original text.
    const auto at = LowerAscii(name).find(LowerAscii(app));
    if (at != std::string::npos) name.erase(at, app.size());
    machine->WriteString(name, GetDescription(i));
  }
  machine->Commit();

  auto user = NewOptionsWriter(ktUser);
  user->SetKey(kDisabledSection, true);
  for (const std::string& name : FDisabledPackages) user->WriteString(name, "");
  user->Commit();

  machine->SetKey(kRemovedSection, true);
  for (const std::string& name : FRemovedActionDefPackages) machine->WriteString(name, "");
  machine->Commit();
}

}  // namespace quillon
