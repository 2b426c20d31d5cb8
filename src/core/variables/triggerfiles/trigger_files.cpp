/*
 * Collects records of changed files, added one by one or loaded from an XML file or a build's
 * change sets, and offers them to C++ callers and to scripts. Both loaders gather their items in a
 * local vector first and take the list's lock only to swap it in. Scripts reach the values in two
 * steps: GetIDOfName turns a name into a number from 100 up, and InvokeMethodOrGet switches on
 * that number. One shared list is created on first use by TriggerFiles and let go by
 * ShutDownTriggerFiles, both under a separate lock.
 */
#include "core/variables/triggerfiles/trigger_files.h"

#include <sys/stat.h>

#include <array>
#include <utility>

#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/scripting/meridian/meridian_context.h"
#include "core/utils/path_text.h"
#include "core/xml/xml_document.h"
#include "core/xml/xml_text.h"

namespace quillon {
namespace {

bool IsExistingFile(const std::string& fileName) {
  struct stat info;
  return !fileName.empty() && ::stat(path_text::ToSlashes(fileName).c_str(), &info) == 0 &&
         !S_ISDIR(info.st_mode);
}

// A missing value and an empty one both come back as an empty string, which matches AppendValue
// leaving empty values out. The type goes into the path expression as it is, so it must not
// contain a double quote.
std::string ValueOfType(const TXmlNode& item, std::string_view type) {
  const TXmlNode value = item.SelectSingleNode("values/value[@type=\"" + std::string(type) + "\"]");
  return value ? value.Text() : std::string();
}

void AppendValue(std::string& xml, std::string_view type, const std::string& value) {
  if (value.empty()) return;
  xml += "<value type=\"";
  xml += type;
  xml += "\">";
  xml += EscapeForXML(value, false, false);
  xml += "</value>";
}

// The id is the position plus 100: "Version" is at index 2 in kInfoNames and gets 102, the case
// that returns version_. Reordering or inserting a name therefore means renumbering the switch.
template <std::size_t N>
DISPID IdOfName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(names[i], name)) return static_cast<DISPID>(100 + i);
  return DISPID_UNKNOWN;
}

constexpr std::array<std::string_view, 6> kInfoNames = {"ToString", "FileName", "Version",
                                                        "UserName", "Comment",  "Action"};
constexpr std::array<std::string_view, 5> kListNames = {"Item", "Count", "ToString", "FileName", "TriggerName"};

// A static inside the function is built on first use, so the lock is ready even when another
// static's initialization asks for it.
std::mutex& SingletonLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<IKWTriggerFiles>& Singleton() {
  static std::shared_ptr<IKWTriggerFiles> instance;
  return instance;
}

}  // namespace

TKWTriggerFileInfo::TKWTriggerFileInfo(std::string fileName, std::string version, std::string userName,
                                       std::string action, std::string comment)
    : fileName_(std::move(fileName)),
      version_(std::move(version)),
      userName_(std::move(userName)),
      action_(std::move(action)),
      comment_(std::move(comment)) {}

std::string TKWTriggerFileInfo::ToString() const {
  return fileName_ + "|" + action_ + "|" + userName_ + "|" + comment_;
}

// The element names and type texts are the ones LoadFromFile selects, so both sides have to change
// together. The user is written as "User" although scripts ask for "UserName".
std::string TKWTriggerFileInfo::ToXMLString() const {
  std::string xml = "<FileModificationItem name=\"" + EscapeForXML(fileName_, true, false) + "\"><values>";
  AppendValue(xml, "Version", version_);
  AppendValue(xml, "Action", action_);
  AppendValue(xml, "User", userName_);
  AppendValue(xml, "Comment", comment_);
  xml += "</values></FileModificationItem>";
  return xml;
}

DISPID TKWTriggerFileInfo::GetIDOfName(std::string_view name) { return IdOfName(kInfoNames, name); }

bool TKWTriggerFileInfo::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) {
  switch (id) {
    case 100: result = TVariant(ToString()); return true;
    case 101: result = TVariant(fileName_); return true;
    case 102: result = TVariant(version_); return true;
    case 103: result = TVariant(userName_); return true;
    case 104: result = TVariant(comment_); return true;
    case 105: result = TVariant(action_); return true;
    default: return false;
  }
}

DISPID TKWTriggerFiles::GetIDOfName(std::string_view name) { return IdOfName(kListNames, name); }

bool TKWTriggerFiles::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  switch (id) {
    case 100: {
      if (args.empty()) return false;
      const auto item = GetItem(args[0].ToInteger());
      // Indexes start at 0. One outside the list gives an empty variant, yet the call still counts
      // as handled.
      result = item ? TVariant::FromDispatch(item) : TVariant();
      return true;
    }
    case 101: result = TVariant(GetCount()); return true;
    case 102: result = TVariant(ToString()); return true;
    case 103: result = TVariant(GetFileName()); return true;
    case 104: result = TVariant(GetTriggerName()); return true;
    default: return false;
  }
}

int32_t TKWTriggerFiles::GetCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int32_t>(items_.size());
}

bool TKWTriggerFiles::LoadFromFile(const std::string& fileName) {
  // The list and its names stay untouched when there is no such file.
  if (!IsExistingFile(fileName)) return false;
  // Parsed before taking the lock, so readers are not held up by the file system.
  TXmlDocument document;
  const bool parsed = document.Load(path_text::ToSlashes(fileName));
  std::vector<std::shared_ptr<IKWTriggerFileInfo>> items;
  std::string triggerName;
  bool hasTriggerName = false;
  if (parsed) {
    if (const TXmlNode root = document.DocumentElement(); root && root.HasAttribute("TriggerName")) {
      triggerName = root.GetAttribute("TriggerName");
      hasTriggerName = true;
    }
    for (const TXmlNode& item : document.AsNode().SelectNodes("TriggerOutput/ArrayOfModifications/FileModificationItem"))
      items.push_back(std::make_shared<TKWTriggerFileInfo>(item.GetAttribute("name"), ValueOfType(item, "Version"),
                                                           ValueOfType(item, "User"), ValueOfType(item, "Action"),
                                                           ValueOfType(item, "Comment")));
  }
  std::lock_guard guard(lock_);
  // Done before the parse result is checked: a file that exists but does not parse empties the
  // list, while the file name and trigger name keep their earlier values.
  items_ = std::move(items);
  if (!parsed) return false;
  fileName_ = fileName;
  // A root without the attribute leaves the previous trigger name in place.
  if (hasTriggerName) triggerName_ = std::move(triggerName);
  return true;
}

std::shared_ptr<IKWTriggerFileInfo> TKWTriggerFiles::GetItem(int32_t index) const {
  std::lock_guard guard(lock_);
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

void TKWTriggerFiles::Add(std::string fileName, std::string version, std::string userName, std::string action,
                          std::string comment) {
  auto item = std::make_shared<TKWTriggerFileInfo>(std::move(fileName), std::move(version), std::move(userName),
                                                   std::move(action), std::move(comment));
  std::lock_guard guard(lock_);
  items_.push_back(std::move(item));
}

std::string TKWTriggerFiles::ToString() const {
  std::lock_guard guard(lock_);
  std::string text;
  for (const auto& item : items_) {
    text += item->ToString();
    text += "\r\n";
  }
  return text;
}

std::string TKWTriggerFiles::GetFileName() const {
  std::lock_guard guard(lock_);
  return fileName_;
}

std::string TKWTriggerFiles::GetTriggerName() const {
  std::lock_guard guard(lock_);
  return triggerName_;
}

TSharedText FTriggerFileName;

bool TKWTriggerFiles::LoadFromMeridianContext(const std::shared_ptr<IMeridianContext>& context) {
  const auto build = context ? context->GetBuild() : nullptr;
  const auto changeSets = build ? build->GetChangesSet() : nullptr;
  // With no context, build or change sets, the current list stays as it is.
  if (!changeSets || changeSets->GetCount() == 0) return false;
  std::vector<std::shared_ptr<IKWTriggerFileInfo>> items;
  for (const auto& changeSet : changeSets->Items()) {
    const std::string version = changeSet->GetRepoChangeSetID();
    const std::string comment = changeSet->GetComment();
    std::string user;
    // The full name is preferred, and the plain name stands in when it is empty; without a user
    // the text stays empty.
    if (const auto& who = changeSet->GetUser()) user = who->GetFullname().empty() ? who->GetName() : who->GetFullname();
    const auto& files = changeSet->GetFiles();
    // A change set without a file list adds nothing, so the method can return true and still leave
    // an empty list.
    if (!files) continue;
    for (const auto& file : files->Items()) {
      items.push_back(std::make_shared<TKWTriggerFileInfo>(file->GetRelativePathToFile(), version, user,
                                                           file->GetActionName(), comment));
    }
  }
  std::lock_guard guard(lock_);
  items_ = std::move(items);
  return true;
}

std::shared_ptr<IKWTriggerFiles> TriggerFiles() {
  std::lock_guard guard(SingletonLock());
  auto& instance = Singleton();
  if (instance == nullptr) instance = std::make_shared<TKWTriggerFiles>();
  return instance;
}

void ShutDownTriggerFiles() {
  // Declared outside the block so that the reference taken from the singleton is dropped after the
  // lock is released; if it is the last one, the list's destructor does not run under the lock. A
  // later TriggerFiles call makes a fresh list.
  std::shared_ptr<IKWTriggerFiles> released;
  {
    std::lock_guard guard(SingletonLock());
    released = std::move(Singleton());
  }
}

}  // namespace quillon
