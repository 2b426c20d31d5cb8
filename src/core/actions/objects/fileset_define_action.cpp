/*
 * Owns a file set and, when run, scans the disk to fill it, logs what was found and reports the
 * outcome. The set is made with the action or replaced by one loaded as its child, and FFileSet
 * keeps its name and registration in step so that other actions can find it. Execute refreshes
 * first, since the count, the listing and the sort order are all read from the set afterwards. A
 * stop request is looked for after the scan, before each logged file and after the logging.
 */
#include "core/actions/objects/fileset_define_action.h"

#include <exception>

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/shown_text.h"
#include "core/base/convert.h"
#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/serializable.h"
#include "core/variables/action_internal.h"
#include "core/variables/filesets/fileset_automation.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/filesets/packed_file_time.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWFileSetDefineAction) {
  ActionSummary(c, "Defines a named file set: a base folder with include and exclude patterns. Other actions use the "
                   "files it finds by its name.");
  using T = TKWFileSetDefineAction;
  c.SerializeAs("action.fileset.define");
  c.Property("FileSetName", &T::GetFileSetName, &T::SetFileSetName);
  c.Property("FailIfNoFiles", &T::FailIfNoFiles);
  // Not stored here because the value lives in the set, which is saved as a child of the action.
  c.Property("BaseDirectory", &T::GetBaseDirectory, &T::SetBaseDirectory).Stored(false);
  c.Property("IncludeDateSizeInLog", &T::IncludeDateSizeInLog);
  c.Property("FileSet", &T::GetFileSetVariant).Stored(false);
}

namespace {

// Swallows only the library's own Exception; anything else thrown while resolving leaves the
// constructor.
std::shared_ptr<IKWFileSet> NewFileSet() {
  try {
    return TCoreIoC::Resolve<IKWFileSet>();
  } catch (const Exception&) {
    // Without the file-set types (a bare container) the action holds no set until one is
    // attached; running it then says so.
    return nullptr;
  }
}

}  // namespace

TKWFileSetDefineAction::TKWFileSetDefineAction() : FFileSet(*this, kFileSetCategory, NewFileSet()) {
  SetCanTerminate(true);
}

// Removes the registration while the FFileSet member still exists; Unregister does not throw, so
// it can be called from a destructor.
TKWFileSetDefineAction::~TKWFileSetDefineAction() { FFileSet.Unregister(); }

void TKWFileSetDefineAction::BeforeDeletion() {
  TKWAction::BeforeDeletion();
  // Unregister needs the object, so it has to come before Drop. Once dropped, the destructor's own
  // Unregister finds nothing and does nothing.
  FFileSet.Unregister();
  FFileSet.Drop();
}

std::string TKWFileSetDefineAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + FFileSet.Name() + " ]";
}

std::string TKWFileSetDefineAction::GetBaseDirectory() const {
  return FFileSet.Object() ? FFileSet.Object()->GetBaseDirectory() : std::string();
}

// Without a set the value is silently discarded, and the getter goes on returning an empty string.
void TKWFileSetDefineAction::SetBaseDirectory(const std::string& value) {
  if (FFileSet.Object()) FFileSet.Object()->SetBaseDirectory(value);
}

// Makes a new wrapper on each call, but they all share the one set, so a change through a wrapper
// reaches the action's own object.
TVariant TKWFileSetDefineAction::GetFileSetVariant() const {
  if (!FFileSet.Object()) return TVariant::Null();
  return TVariant::FromDispatch(std::make_shared<TKWFileSetWrapperImpl>(FFileSet.Object()));
}

void TKWFileSetDefineAction::SetFileSetName(const std::string& value) { FFileSet.SetName(value); }

void TKWFileSetDefineAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  FFileSet.ReportChild(proc);
}

// The base sees each child as well. Adopt ignores children that are not file sets, and a file set
// takes the place of the one made in the constructor.
void TKWFileSetDefineAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  FFileSet.Adopt(child);
}

void TKWFileSetDefineAction::Loaded() {
  TKWAction::Loaded();
  // Registers the set if it has a name that is not yet taken, which covers a project that stored
  // no set of its own.
  FFileSet.Loaded();
}

void TKWFileSetDefineAction::TerminateAction() {
  TKWAction::TerminateAction();
  StopSignalled();
}

bool TKWFileSetDefineAction::StopRequested() { return GetTerminated() || IsStopSignalled(); }

// Sends the list in blocks of kFileSetLinesPerMessage lines instead of one message per file or a
// single huge one. If the constant were 100, 250 files would give messages of 100, 100 and 50
// lines.
void TKWFileSetDefineAction::LogFiles(IKWFileSet& set) {
  const TStringList& files = set.GetFileList();
  const int count = files.Count();
  std::string text;
  int lines = 0;
  // Declared outside the try so that the handler can still read it.
  int index = 0;
  const std::string base = set.GetBaseDirectory();
  const std::string expandedBase = set.GetExpandedBaseDirectory();
  try {
    for (; index < count; ++index) {
      // Leaves the loop rather than the method, so the lines gathered so far are still sent below.
      if (StopRequested()) break;
      if (lines > 0) text += "\r\n";
      text += ShownDerivedPath(*this, files[index], base, expandedBase);
      if (IncludeDateSizeInLog) {
        const TFileRec rec = set.GetFileDetails(index);
        text += ", Size:";
        text += IntToStr(rec.Size);
        text += ", Date:";
        text += DateTimeToStr(PackedFileTimeToDateTime(rec.Time));
      }
      if (++lines == kFileSetLinesPerMessage) {
        SendMessage(text, TStatusTag::Information);
        text.clear();
        lines = 0;
      }
    }
    if (lines > 0) SendMessage(text, TStatusTag::Information);
  } catch (const std::exception&) {
    // Logs the zero-based position of the file that failed, then lets the exception go on to
    // Execute, which closes the message group. Lines gathered but not yet sent are lost.
    SendMessage(IntToStr(index), TStatusTag::Information);
    throw;
  }
}

bool TKWFileSetDefineAction::Execute() {
  // SetName ignores empty values, so a blank name means that none was ever given.
  if (FFileSet.Name().empty()) {
    SendMessage("File set name is blank", TStatusTag::Error);
    return false;
  }
  if (!FFileSet.Object()) {
    SendMessage("File set object is nil - have you set the file set name?", TStatusTag::Error);
    return false;
  }
  // Checked only at run time: SetName accepts a name with spaces, and the action then fails here.
  if (FFileSet.Name().find(' ') != std::string::npos) {
    SendMessage("File Set names cannot contain spaces.", TStatusTag::Error);
    return false;
  }
  // This copy of the pointer keeps the set alive until the method ends, even if BeforeDeletion
  // drops the action's own reference.
  const std::shared_ptr<IKWFileSet> set = FFileSet.Object();
  try {
    set->RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
  } catch (const std::exception& e) {
    SendMessage("Failed to define file set:", TStatusTag::Error);
    SendMessage(ShownMessage(*this, e.what(), set->GetBaseDirectory(), set->GetExpandedBaseDirectory()),
                TStatusTag::Error);
    return false;
  }
  // A stop during the scan fails the action, because the list cannot be relied on to be complete.
  if (StopRequested()) {
    SendMessage("Stop Requested", TStatusTag::Error);
    return false;
  }
  const int count = set->GetCount();
  if (count == 0) {
    SendMessage("No files found", TStatusTag::Information);
  } else {
    StartMessageGroup("Found " + IntToStr(count) + " files", gtMessages, TStatusTag::Information);
    try {
      LogFiles(*set);
    } catch (...) {
      EndMessageGroup(TStatusTag::Information);
      throw;
    }
    EndMessageGroup(TStatusTag::Information);
  }
  // By now the scan is done, so a stop cuts short only the logging and the action still returns
  // true. The FailIfNoFiles test is passed over as well.
  if (StopRequested()) {
    SendMessage("Stop Requested", TStatusTag::Error);
    return true;
  }
  // Finding nothing counts as success unless this option is set.
  if (FailIfNoFiles && count == 0) {
    SendMessage("Unable to define fileset, no files found.", TStatusTag::Error);
    return false;
  }
  // Stays null for any other sort setting, and then no line about the order is logged. A set
  // sorted by size downwards gives "Files sorted by size (Descending)".
  const char* order = nullptr;
  switch (set->GetSortBy()) {
    case fsNameNatural: order = "Files naturally sorted by name"; break;
    case fsNameASCII: order = "Files ASCII sorted by name"; break;
    case fsSize: order = "Files sorted by size"; break;
    case fsDate: order = "Files sorted by date"; break;
    default: break;
  }
  if (order) SendMessage(std::string(order) + (set->GetSortAscending() ? "" : " (Descending)"), TStatusTag::Information);
  SendMessage("FileSet " + FFileSet.Name() + " defined.", TStatusTag::Success);
  return true;
}

void TKWFileSetDefineAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[" + InternalGetActionName() + "]");
  list.Add("FileSetName=FileSet Name");
  list.Add("FailIfNoFiles=Fail if no files found");
  list.Add("BaseDirectory=Base Directory");
}

void TKWFileSetDefineAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("FileSetName=The name of the FileSet.  Use this name in other actions that refer to the FileSet");
  list.Add("FailIfNoFiles=Fail the action if no files found that match the patterns and filters when the action runs");
}

void TKWFileSetDefineAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  // Hides the wrapper property, which has no setter and is not stored.
  list.Add("FileSet");
}

void RegisterFileSetDefineAction() { RegisterEngineActionType<TKWFileSetDefineAction>("File Sets", "FILESET"); }

}  // namespace quillon
