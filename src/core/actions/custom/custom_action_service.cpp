/*
 * Loads action packages from files and streams, indexes them and registers their action types and
 * options pages with the rest of the program. File and stream loads both end in RegisterPackage,
 * which fills the package list and the two indexes and then calls the outside registries;
 * UnloadPackage takes the same entries out again. Index keys are lower-cased IDs, so each look-up
 * lower-cases its argument first. One reader-writer lock guards the shared tables and is taken in
 * short scopes, because callbacks and nested calls may need it again. Problems met while loading
 * files mostly go to the error callback instead of being thrown.
 */
#include "core/actions/custom/custom_action_service.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/actions/action_service.h"
#include "core/actions/custom/user_package_def.h"
#include "core/actions/package_load_context.h"
#include "core/actions/custom/package_key.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/stream.h"
#include "core/graphics/bitmap.h"
#include "core/ioc/core_ioc.h"
#include "core/options/options_service.h"
#include "core/utils/bitmap_utils.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/deferred_packages.h"
#include "core/utils/file_info.h"
#include "core/utils/file_name_text.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"

namespace quillon {

namespace {

// Retired action type IDs and the IDs of the types that replaced them.
constexpr std::pair<const char*, const char*> kActionTypeAliases[] = {
    {"{297A4EA8-D222-452B-8757-BBC55790FE20}", "{C6516A51-70C0-4193-A8D8-6A3BFF720BE5}"},
    {"{5E1D04BC-74AE-491A-8EBB-D430FFB3AE65}", "{BD20ECE9-6FDE-4B6F-B22D-B3022535B108}"},
    {"{5F325C43-4F27-4318-82DB-42F2F5035A68}", "{C518E522-0427-4547-98E8-5BAA16E9F6D1}"},
    {"{474555C8-07CE-493D-829F-BBC0EA8197A0}", "{41DA050E-53DA-4D2C-AA0A-8436116A7CCB}"},
    {"{5E5CA468-F7D9-452A-9829-ECECBC3B52CC}", "{662542CC-9F40-4CE2-88E8-030F459BDD54}"},
    {"{75D47EA0-3937-4792-8C72-B97BE97FC434}", "{2AF3CFD0-3F53-4A91-A8C7-E9AB96CA84E0}"},
    {"{BF737FB0-F86A-40C1-AEB6-2E7E16130FE0}", "{AE963552-0AE8-4A4D-A924-42369BD486F5}"},
};

// Letter case does not matter: "Tools.PKGX" passes, "tools.pkg.bak" does not, as only the last
// extension counts.
bool IsPackageFileName(std::string_view file) {
  const std::string extension = ExtractFileExt(file);
  return SameText(extension, ".pkg") || SameText(extension, ".pkgx");
}

// The error_code form makes a path that cannot be examined count as absent instead of throwing; a
// folder of that name gives false too.
bool FileExists(const std::string& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

// The icon of the text, or a blank 16 x 16 one when the text is no bitmap.
void LoadIcon(const std::string& text, TBitmap& bitmap) {
  // RegisterPackage reuses one bitmap for a whole package, so the previous action's icon has to go
  // before the next is read.
  bitmap.SetSize(0, 0);
  try {
    TBitmapUtils::SetBitmapFromString(text, bitmap);
  } catch (const Exception&) {
    bitmap.SetSize(0, 0);
    bitmap.SetSize(16, 16);
  }
}

// Holds the registry's update batch open for as long as it lives.
class TRegistryBatch {
 public:
  // The register is kept by shared pointer, so the EndBatch call reaches the same object that
  // BeginBatch did, even if the container has changed meanwhile.
  TRegistryBatch() : register_(CustomActionRegister()) {
    if (register_) register_->BeginBatch();
  }
  // Running in the destructor closes the batch on early returns and on exceptions too, such as the
  // one ReloadAllPackages throws at its end.
  ~TRegistryBatch() {
    if (register_) register_->EndBatch();
  }
  // A copy would call EndBatch a second time for a single BeginBatch.
  TRegistryBatch(const TRegistryBatch&) = delete;
  TRegistryBatch& operator=(const TRegistryBatch&) = delete;

 private:
  std::shared_ptr<ICoreCustomActionRegister> register_;
};

}  // namespace

TKWCustomActionServices::TKWCustomActionServices() {
  for (const auto& [retired, current] : kActionTypeAliases) aliases_.emplace_back(retired, current);
}

int32_t TKWCustomActionServices::GetActionCount() {
  std::shared_lock guard(lock_);
  return static_cast<int32_t>(actionIndex_.size());
}

// Makes one pass with no chaining, so a replacement ID must not itself be listed as retired. An ID
// without an alias comes back unchanged, letter case included; "{297a4ea8-...}" gives
// "{C6516A51-...}".
std::string TKWCustomActionServices::ResolveActionTypeID(const std::string& typeID) {
  // The aliases never change after construction.
  for (const auto& [retired, current] : aliases_) {
    if (SameText(retired, typeID)) return current;
  }
  return typeID;
}

std::shared_ptr<IKWUserActionDef> TKWCustomActionServices::FindActionDef(const std::string& typeID) {
  // The alias is resolved before lower-casing, because the table's replacement IDs are upper-case
  // while the index keys are lower-case.
  const std::string key = LowerAscii(ResolveActionTypeID(typeID));
  std::shared_lock guard(lock_);
  auto found = actionIndex_.find(key);
  // The caller gets its own shared pointer, so the definition stays usable even if the package is
  // unloaded right after the lock is released.
  return found == actionIndex_.end() ? nullptr : found->second.Action;
}

std::shared_ptr<IKWUserActionDef> TKWCustomActionServices::FindUnavailableAction(const std::string& storedName) {
  std::shared_lock guard(lock_);
  // The index is keyed by type ID, not by stored name, hence the full scan. RegisterPackage
  // indexes an action before it checks for an action class, which is why types that cannot be made
  // are found here.
  for (const auto& [id, entry] : actionIndex_) {
    if (SameText(entry.Action->GetSerializeAs(), storedName) && !UserActionImplClass(entry.Action->GetActionImplType())) {
      return entry.Action;
    }
  }
  return nullptr;
}

std::shared_ptr<IKWUserActionPackageDef> TKWCustomActionServices::FindActionPackage(const std::string& typeID) {
  const std::string key = LowerAscii(ResolveActionTypeID(typeID));
  std::shared_lock guard(lock_);
  auto found = actionIndex_.find(key);
  return found == actionIndex_.end() ? nullptr : found->second.Package;
}

std::shared_ptr<IKWUserOptionsDef> TKWCustomActionServices::FindOptionsDef(const std::string& optionsID) {
  // The package is looked up first and asked for its options after the lock is released; an
  // unknown ID gives null.
  auto package = FindOptionsPackage(optionsID);
  return package ? package->GetOptions() : nullptr;
}

std::shared_ptr<IKWUserActionPackageDef> TKWCustomActionServices::FindOptionsPackage(const std::string& optionsID) {
  std::shared_lock guard(lock_);
  // Options IDs have no aliases; only letter case is evened out.
  auto found = optionIndex_.find(LowerAscii(optionsID));
  return found == optionIndex_.end() ? nullptr : found->second;
}

void TKWCustomActionServices::Clear() {
  std::unique_lock guard(lock_);
  packages_.clear();
  actionIndex_.clear();
  optionIndex_.clear();
  // Both callbacks go as well, so they must be set again before a later load if its messages are
  // wanted.
  errorCallback_ = nullptr;
  feedbackCallback_ = nullptr;
}

void TKWCustomActionServices::SetPackageErrorCallback(TPackageLoadErrorCallback callback) {
  std::unique_lock guard(lock_);
  errorCallback_ = std::move(callback);
}

void TKWCustomActionServices::SetPackageFeedbackCallback(TPackageLoadFeedbackProc callback) {
  std::unique_lock guard(lock_);
  feedbackCallback_ = std::move(callback);
}

// The callback is copied under the lock and called after it is released. A callback may therefore
// use this service, even SetPackageErrorCallback, which needs the lock exclusively and would
// otherwise block on it forever.
void TKWCustomActionServices::ReportError(TPackageErrorReason reason, const std::string& packageName,
                                          const std::string& text) {
  TPackageLoadErrorCallback callback;
  {
    std::shared_lock guard(lock_);
    callback = errorCallback_;
  }
  if (callback) callback(reason, packageName, text);
}

void TKWCustomActionServices::ReportFeedback(const std::string& text) {
  TPackageLoadFeedbackProc callback;
  {
    std::shared_lock guard(lock_);
    callback = feedbackCallback_;
  }
  if (callback) callback(text);
}

std::vector<std::string> TKWCustomActionServices::GetPackageFiles() {
  std::shared_lock guard(lock_);
  std::vector<std::string> files;
  for (const auto& entry : packages_) files.push_back(entry.first);
  return files;
}

// Compares without regard to letter case and returns the first match in load order, or null.
TKWCustomActionServices::TPackage TKWCustomActionServices::PackageByKey(const std::string& key) {
  std::shared_lock guard(lock_);
  for (const auto& [name, package] : packages_) {
    if (SameText(name, key)) return package;
  }
  return nullptr;
}

// Returns true when the package may go on registering, which includes a package that names no
// plug-in.
bool TKWCustomActionServices::LoadAssociatedPlugin(IKWUserActionPackageDef& definition, bool isIDE) {
  const std::string plugin = definition.GetAssociatedBPL();
  if (plugin.empty()) return true;
  try {
    auto loader = TCoreIoC::Resolve<ICorePackageLoaderService>();
    if (loader->LoadPackage(plugin, std::make_shared<TPackageLoadContext>(isIDE)) == 0) {
      // Throwing here sends a zero result down the same path as an exception from the loader: one
      // report, then false.
      throw Exception("An unknown error occured.");
    }
    return true;
  } catch (const Exception& e) {
    ReportError(erLoadingError, definition.GetFileName(), std::string("Package associated BPL could not be loaded: ") + e.what());
    return false;
  }
}

void TKWCustomActionServices::RegisterPackage(TPackage& definition, bool isIDE, const std::string& description) {
  // The plug-in packages register first, as when they load at start: a definition meets the
  // same action types, names and plug-ins either way.
  DemandDeferredPackages();
  TBitmap bitmap;
  const std::string key = definition->GetFileName();
  {
    std::unique_lock guard(lock_);
    // The list takes its own shared reference, so resetting the caller's definition later does not
    // destroy the object.
    packages_.emplace_back(key, definition);
  }
  if (!LoadAssociatedPlugin(*definition, isIDE)) {
    // The cleared pointer is how a refusal reaches LoadPackageFile and the stream loaders; this
    // method returns nothing else.
    definition.reset();
    return;
  }
  if (definition->GetPropertySetCount() > 0) {
    auto registry = TCoreIoC::Resolve<IKWPropertySetTypeRegistry>();
    for (int32_t i = 0; i < definition->GetPropertySetCount(); ++i) {
      registry->RegisterUserPropertySetType(definition->GetPropertySet(i));
    }
  }
  bool registered = false;
  for (int32_t i = 0; i < definition->GetActionCount(); ++i) {
    auto action = definition->GetAction(i);
    bool duplicate = false;
    {
      std::unique_lock guard(lock_);
      // emplace leaves an existing entry untouched and reports false in second, so the package
      // that indexed an ID first keeps it. The test and the insertion happen under one lock, so
      // two threads cannot both claim the same ID.
      duplicate = !actionIndex_.emplace(LowerAscii(action->GetActionID()), TActionEntry{definition, action}).second;
    }
    if (duplicate) {
      std::string text = "WARNING : " + key +
                         " contains actions which are already loaded. The duplicate actions will not be loaded. To "
                         "rectify, go to Tools -> Package Manager and check for duplicate files.";
      if (!description.empty()) text += " (" + description + ")";
      ReportError(erCustomErrorMessage, "", text);
      definition.reset();
      return;
    }
    const TKWActionClass actionClass = UserActionImplClass(action->GetActionImplType());
    // Without an action class the type stays in the index, where FindUnavailableAction can name
    // it, but is not registered.
    if (!actionClass) continue;
    LoadIcon(action->GetIconString(), bitmap);
    // The package's file name goes into the record as well, next to the action's own name,
    // category and ID.
    TCustomActionRegoRec record{action->GetActionName(), action->GetCategory(),   key,
                                actionClass,             bitmap,                  action->GetActionID(),
                                action->GetSerializeAs(), action->GetSearchKeyWords()};
    CustomActionRegister()->RegisterCustomActionType(record);
    registered = true;
  }
  auto options = definition->GetOptions();
  // Options are published only if at least one action type was registered and the definition has a
  // property or a page. A package with three actions, none with an action class, gets no options
  // entry even if its options have properties.
  if (!registered || !options || (options->GetPropertyCount() == 0 && options->GetOptionPageCount() == 0)) return;
  LoadIcon(options->GetIconString(), bitmap);
  {
    std::unique_lock guard(lock_);
    // The index is filled before the option is registered, so a look-up made during registration
    // already finds the package. Assignment replaces an earlier entry with the same ID, unlike the
    // action index, where the first entry stays.
    optionIndex_[LowerAscii(options->GetOptionGUID())] = definition;
  }
  CustomOptionsService()->RegisterCustomOption(options->GetOptionGUID(), options->GetSearchKeyWords(),
                                               std::make_shared<TBitmap>(bitmap));
}

// Turns each failure into a report and a null result: a load that returns false with a message, a
// refused registration or an Exception.
TKWCustomActionServices::TPackage TKWCustomActionServices::LoadPackageFile(const std::string& file, bool isIDE,
                                                                           const std::string& description) {
  TPackage definition;
  std::string error;
  try {
    auto loaded = TCoreIoC::Resolve<IKWUserActionPackageDef>();
    if (loaded->LoadFromFile(file, error)) {
      RegisterPackage(loaded, isIDE, description);
      // RegisterPackage resets its argument on refusal after reporting the reason itself, so only
      // a pointer that survived counts as loaded.
      if (loaded) {
        definition = loaded;
        // A successful load drops any text LoadFromFile left behind, so nothing is reported for
        // it.
        error.clear();
      }
    }
  } catch (const Exception& e) {
    error = e.what();
  }
  if (!error.empty()) ReportError(erLoadingError, file, error);
  return definition;
}

// Runs in two stages: first the named or saved packages, then, only without an explicit list, a
// scan of the folder for packages the saved list does not know.
bool TKWCustomActionServices::LoadPackages(const std::string& folder, bool isIDE, bool showFileNames,
                                           const std::string& packageList) {
  std::string directory = folder;
  // Found names are appended directly, so "/opt/p" becomes "/opt/p/" and yields "/opt/p/a.pkg". An
  // empty folder stays empty: the scan then uses "." and the paths are bare file names.
  if (!directory.empty() && directory.back() != '/') directory += '/';
  // One batch spans both stages, so the registry's update ends once, when this method is left.
  TRegistryBatch batch;
  const bool explicitList = !packageList.empty();
  std::shared_ptr<IKWPackagesList> saved;
  std::vector<std::string> candidates;
  if (explicitList) {
    TPackageList list;
    list.LoadFromCommaDelimitedList(packageList);
    for (int i = 0; i < list.Count(); ++i) candidates.push_back(list.Line(i));
  } else {
    saved = TCoreIoC::Resolve<IKWPackagesList>();
    saved->LoadFromOptions();
    for (int i = 0; i < saved->GetCount(); ++i) {
      if (saved->GetEnabled(i)) candidates.push_back(saved->GetFileName(i));
    }
  }

  bool changed = false;
  bool hasErrorCallback = false;
  {
    std::shared_lock guard(lock_);
    hasErrorCallback = static_cast<bool>(errorCallback_);
  }
  std::vector<std::string> missing;
  for (const std::string& file : candidates) {
    // Entries with another extension are passed over without a message.
    if (!IsPackageFileName(file)) continue;
    if (FileExists(file)) {
      std::string description = file;
      if (saved) {
        // The saved description replaces the path in the feedback text; an explicit list has no
        // saved data and shows the path.
        const int index = saved->KnownPackageIndex(file);
        if (index >= 0) description = saved->GetDescription(index);
      }
      ReportFeedback(showFileNames ? "Loading : " + file : "Loading : " + description + "...");
      LoadPackageFile(file, isIDE, description);
    } else if (hasErrorCallback) {
      ReportError(erCustomErrorMessage, file,
                  "WARNING : Package file " + file + " not found. This package has been removed from the Package Manager.");
      missing.push_back(file);
    }
  }
  if (saved) {
    for (const std::string& file : missing) {
      // The index is looked up afresh for each file, because every deletion can shift the entries
      // behind it.
      const int index = saved->KnownPackageIndex(file);
      if (index >= 0) {
        saved->DeletePackage(index);
        changed = true;
      }
    }
  }
  if (explicitList) return false;

  std::vector<std::string> found;
  std::error_code error;
  // The error_code forms end the scan quietly when the folder is missing or unreadable; nothing is
  // found and the saved packages stay loaded.
  for (std::filesystem::directory_iterator it(directory.empty() ? "." : directory, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_directory(error)) continue;
    const std::string name = it->path().filename().string();
    if (IsPackageFileName(name)) found.push_back(directory + name);
  }
  // Directory iteration has no defined order. Sorting makes the load order repeatable, which
  // matters because the first package to index a type ID keeps it.
  std::sort(found.begin(), found.end());
  for (const std::string& path : found) {
    // A known package is skipped even when disabled, since KnownPackageIndex is asked and not
    // GetEnabled; a package recorded as removed is not brought back by the scan.
    if (saved->KnownPackageIndex(path) != -1 || saved->IsRemovedActionDefPackage(path)) continue;
    ReportFeedback("Loading new package from " + path + "...");
    if (auto definition = LoadPackageFile(path, isIDE, "")) {
      // Only a package that loaded joins the list, as enabled. One that failed stays unknown and
      // is tried again on the next scan.
      saved->AddPackage(path, definition->GetName(), true);
      changed = true;
    }
  }
  if (changed) {
    try {
      saved->SaveToOptions();
    } catch (const std::exception&) {
      // The packages are loaded; only remembering them for the next start failed.
    }
  }
  return false;
}

bool TKWCustomActionServices::UnloadPackage(const std::string& file) {
  // This reference keeps the definition alive after its list entry is erased, as the steps below
  // still read its actions and options.
  TPackage package;
  {
    std::unique_lock guard(lock_);
    auto entry = std::find_if(packages_.begin(), packages_.end(),
                              [&](const auto& item) { return SameText(item.first, file); });
    // False means that no such package is loaded; nothing has been changed.
    if (entry == packages_.end()) return false;
    package = entry->second;
    packages_.erase(entry);
  }
  auto registry = CustomActionRegister();
  for (int32_t i = 0; i < package->GetActionCount(); ++i) {
    auto action = package->GetAction(i);
    if (registry) registry->UnregisterCustomActionType(action->GetActionName(), action->GetCategory(), action->GetActionID());
    // The lock is taken anew in each round, after the registry call, so it is not held while the
    // registry works.
    std::unique_lock guard(lock_);
    actionIndex_.erase(LowerAscii(action->GetActionID()));
  }
  if (auto options = package->GetOptions()) {
    std::unique_lock guard(lock_);
    optionIndex_.erase(LowerAscii(options->GetOptionGUID()));
  }
  return true;
}

// Returns true without reloading when the loaded package is at least as new as its file: loaded at
// 10:00, file dated 9:00, nothing happens. A later file date, or a missing file, leads to an
// unload first.
bool TKWCustomActionServices::ReloadPackage(const std::string& file) {
  auto package = PackageByKey(file);
  if (!package) throw Exception("Package file not loaded : " + file);
  if (FileExists(file) && package->GetLastLoaded() >= TFileInfo::GetFileDateTime(file)) return true;
  const bool unloaded = UnloadPackage(file);
  // The package is already unloaded when this is thrown, so a file that has vanished does not
  // leave its action types behind.
  if (unloaded && !FileExists(file)) throw Exception("Package file not found : " + file);
  if (!unloaded) return false;
  return LoadPackageFile(file, true, "") != nullptr;
}

void TKWCustomActionServices::ReloadAllPackages() {
  TRegistryBatch batch;
  std::vector<std::string> keys;
  {
    std::shared_lock guard(lock_);
    // The keys are copied because ReloadPackage changes the list and takes the lock itself.
    for (const auto& entry : packages_) keys.push_back(entry.first);
  }
  std::string failures;
  // Backwards, as the list changes: a reload appends the package again at the end.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    // Skips keys without a directory part, such as a plain name given to LoadPackageFromStream:
    // "a.pkg" equals its own file name, "/opt/p/a.pkg" does not.
    if (SameText(*key, ExtractFileName(*key))) continue;
    try {
      if (!ReloadPackage(*key)) failures += *key + "\r\n";
    } catch (const Exception& e) {
      failures += *key + ": " + e.what() + "\r\n";
    }
  }
  if (!failures.empty()) throw Exception("The following packages failed to reload:\r\n" + failures);
}

void TKWCustomActionServices::LoadPackageFromStream(TStream& stream, const std::string& name, bool isIDE,
                                                    std::shared_ptr<IKWUserActionPackageDef>& definition) {
  // Cleared first, so the caller sees null on each failing path, including an exception.
  definition.reset();
  auto loaded = TCoreIoC::Resolve<IKWUserActionPackageDef>();
  std::string error;
  const bool ok = loaded->LoadFromStream(stream, "", error);
  // The name must be set before RegisterPackage, which reads it back with GetFileName as the key
  // for the package list.
  loaded->SetFileName(name);
  if (!ok) return;
  definition = loaded;
  RegisterPackage(definition, isIDE, "");
}

void TKWCustomActionServices::LoadPackageFromEncryptedStream(TStream& stream, const std::string& name, bool isIDE,
                                                             std::shared_ptr<IKWUserActionPackageDef>& definition) {
  // Decryption starts from the beginning wherever the caller left the stream, so the stream must
  // be seekable.
  stream.SetPosition(0);
  TMemoryStream plain;
  TCryptoUtils::DecryptStream(stream, plain, ActionPackageKey());
  // Decrypting leaves the position behind the written data; without the rewind the loader would
  // start reading at the end.
  plain.SetPosition(0);
  LoadPackageFromStream(plain, name, isIDE, definition);
}

}  // namespace quillon
