/*
 * Turns a base directory, patterns and filters into a list of files and renders that list as text.
 * RefreshFileSet drives the work: Prepare expands the settings, Refresh hands them to a walker and
 * takes over its entries, and Sort orders them. The entries are the one source for the records,
 * names and joined text; the string list is a copy rebuilt on demand, so code that changes the
 * entries must mark it stale. Settings changed after a refresh don't touch the entries until the
 * next one.
 */
#include "core/variables/filesets/fileset_object.h"

#include "core/base/format.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/shown_name.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/action_internal.h"
#include "core/variables/filesets/fileset_filters.h"
#include "core/variables/filesets/fileset_part_interfaces.h"
#include "core/variables/filesets/fileset_sort.h"
#include "core/variables/step_secret_scope.h"

namespace quillon {
namespace {

constexpr std::string_view kIncludeListName = "PATTERNLIST";
constexpr std::string_view kExcludeListName = "EXCLUDEPATTERNLIST";

[[noreturn]] void RaiseIndex(int index) { throw EListError(Format("List index out of bounds (%d)", {index})); }

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWFileSetObject) {
  c.Property("Name", &TKWFileSetObject::name_);
  c.Property("BaseDirectory", &TKWFileSetObject::baseDirectory_);
  // With a getter and no setter this property can be read but not assigned; Count below works the
  // same way. The properties with a setter lambda go through the checking setters, so a value
  // written by name gets the same range check as one set from code.
  c.Property("ExpandedBaseDirectory", [](const TKWFileSetObject& f) { return f.expandedBaseDirectory_; });
  c.Property(
      "OutputSeparator", [](const TKWFileSetObject& f) { return f.outputSeparator_; },
      [](TKWFileSetObject& f, TFileSetSepType v) { f.SetOutputSeparator(v); });
  c.Property(
      "OutputQuoting", [](const TKWFileSetObject& f) { return f.outputQuoting_; },
      [](TKWFileSetObject& f, TFileSetQuoteType v) { f.SetOutputQuoting(v); });
  c.Property("Count", [](const TKWFileSetObject& f) { return static_cast<int32_t>(f.entries_.size()); });
  c.Property("RecurseHiddenSystem", &TKWFileSetObject::recurseHiddenSystem_);
  c.Property(
      "SortBy", [](const TKWFileSetObject& f) { return f.sortBy_; },
      [](TKWFileSetObject& f, TFileSetSorting v) { f.SetSortBy(v); });
  c.Property("SortAscending", &TKWFileSetObject::sortAscending_);
}

TKWFileSetObject::TKWFileSetObject()
    : patterns_(TCoreIoC::Resolve<IKWFileSetPatternList>()),
      excludes_(TCoreIoC::Resolve<IKWFileSetPatternList>()),
      filters_(TCoreIoC::Resolve<IKWFileSetFilterList>()),
      fileList_(std::make_unique<TStringList>()) {
  // AddChildObject tells the two pattern lists apart by name alone, so the lists made here carry
  // the names it looks for.
  patterns_->SetName(std::string(kIncludeListName));
  excludes_->SetName(std::string(kExcludeListName));
}

TKWFileSetObject::~TKWFileSetObject() = default;

void TKWFileSetObject::Clear() {
  entries_.clear();
  MarkFileListStale();
}

bool TKWFileSetObject::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  if (action) {
    if (!action->TryExpandExpression("BaseDirectory", baseDirectory_, expandedBaseDirectory_, true)) return false;
    // This layer has no display expansion: a folder named after a secret read here is not shown.
    const std::string shown = TStepSecretScope::SecretRead() ? std::string("*****") : ShownName(expandedBaseDirectory_);
    action->SendMessage("Fileset Base directory is : " + shown, TStatusTag::Information);
  } else {
    // Without an action there is nothing to expand with, so the directory is taken as written. It
    // must still be copied, because the walk reads the expanded field.
    expandedBaseDirectory_ = baseDirectory_;
  }
  for (int i = 0; i < filters_->GetCount(); ++i) {
    if (!filters_->GetFileSetFilter(i)->Prepare(action)) return false;
  }
  for (int i = 0; i < patterns_->GetCount(); ++i) {
    if (!patterns_->GetFileSetPattern(i)->Prepare(action, true)) return false;
  }
  for (int i = 0; i < excludes_->GetCount(); ++i) {
    if (!excludes_->GetFileSetPattern(i)->Prepare(action, false)) return false;
  }
  return true;
}

std::string TKWFileSetObject::GetPropertyAsString(const std::string& name, bool raiseIfMissing) {
  const TPropertyInfo* property = ClassType().FindProperty(name);
  // A property that exists but is not published is treated like a missing one, in line with
  // HasProperty.
  if (property == nullptr || !property->IsPublished()) {
    if (raiseIfMissing) throw Exception("Object does not have a property named : " + name);
    return {};
  }
  return GetPropAsString(*this, property);
}

bool TKWFileSetObject::HasProperty(const std::string& name) {
  const TPropertyInfo* property = ClassType().FindProperty(name);
  return property != nullptr && property->IsPublished();
}

void TKWFileSetObject::RefreshFileSet(const std::shared_ptr<IKWActionInternal>& action) {
  Clear();
  totalSize_ = 0;
  // Lets go of the action on every way out, including the throw below, so the file set does not
  // keep it alive after the refresh.
  struct StopSourceGuard {
    std::shared_ptr<IKWActionInternal>& held;
    ~StopSourceGuard() { held.reset(); }
  } guard{stopSource_};
  stopSource_ = action;
  // The old entries and total are already gone at this point, so a failed prepare leaves an empty
  // set and not the previous result.
  if (!Prepare(action)) throw Exception("Failed to prepare FileSet.");
  Refresh();
  if (!action || !action->IsStopSignalled()) Sort();
}

// Works from the texts the last Prepare stored and does not expand or sort. Called directly,
// outside RefreshFileSet, it finds stopSource_ empty and so runs without a stop test.
void TKWFileSetObject::Refresh() {
  entries_.clear();
  totalSize_ = 0;
  std::vector<std::string> excludeTexts;
  for (int i = 0; i < excludes_->GetCount(); ++i) excludeTexts.push_back(excludes_->GetFileSetPattern(i)->GetExpandedItem());
  std::vector<std::shared_ptr<IKWFileSetFilter>> filters;
  for (int i = 0; i < filters_->GetCount(); ++i) filters.push_back(filters_->GetFileSetFilter(i));
  std::shared_ptr<IKWActionInternal> stop = stopSource_;
  TFileSetWalker::StopTest stopTest;
  // The lambda holds its own reference to the action, so the test does not depend on stopSource_
  // staying set.
  if (stop) stopTest = [stop] { return stop->IsStopSignalled(); };

  TFileSetWalker walker(expandedBaseDirectory_, recurseHiddenSystem_, excludeTexts, std::move(filters),
                        std::move(stopTest));
  // Moves the walker's result into the object. It is shared by the normal end and the exception
  // path, so that the entries, the total and the stale mark change together in both.
  auto keep = [&] {
    entries_ = walker.TakeEntries();
    totalSize_ = walker.TotalSize();
    MarkFileListStale();
  };
  try {
    for (int i = 0; i < patterns_->GetCount(); ++i) {
      const auto pattern = patterns_->GetFileSetPattern(i);
      // A false result ends the whole loop: with three patterns and a false from the second, the
      // third is not walked, and what was found so far is kept.
      if (!walker.Walk({pattern->GetExpandedItem(), pattern->GetRecurse(), pattern->GetIncludedAttributes()})) break;
    }
  } catch (...) {
    // Saves the files found before the failure, then passes the same exception on.
    keep();
    throw;
  }
  keep();
}

void TKWFileSetObject::Sort() {
  SortFileSetEntries(entries_, sortBy_, sortAscending_);
  // The cached names follow the order of the entries, so a new order makes them as outdated as new
  // content would.
  MarkFileListStale();
}

void TKWFileSetObject::MarkFileListStale() { fileListStale_ = true; }

TStringList& TKWFileSetObject::GetFileList() {
  // The same list object is refilled in place, so a reference obtained earlier shows the new names
  // after the next call that finds the list stale.
  if (fileListStale_) {
    fileList_->Clear();
    for (const TFileSetEntry& entry : entries_) fileList_->Add(entry.Name);
    fileListStale_ = false;
  }
  return *fileList_;
}

// The reference points into entries_, so it must not be kept across a clear, refresh or sort.
const TFileRec& TKWFileSetObject::GetFileRec(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) RaiseIndex(index);
  return entries_[static_cast<size_t>(index)].Rec;
}

TFileRec TKWFileSetObject::GetFileDetails(int index) {
  if (index < 0 || index >= GetCount()) return {};
  return entries_[static_cast<size_t>(index)].Rec;
}

std::string TKWFileSetObject::GetFile(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) RaiseIndex(index);
  return entries_[static_cast<size_t>(index)].Name;
}

std::string TKWFileSetObject::GetFileName(int index) {
  if (index < 0 || index >= GetCount()) return {};
  return entries_[static_cast<size_t>(index)].Name;
}

void TKWFileSetObject::SetOutputQuoting(TFileSetQuoteType quote) {
  // The check runs before the assignment, so a refused value leaves the old setting in place.
  outputQuoting_ = CheckedEnumValue<TFileSetQuoteType>(quote);
}

void TKWFileSetObject::SetOutputSeparator(TFileSetSepType separator) {
  outputSeparator_ = CheckedEnumValue<TFileSetSepType>(separator);
}

void TKWFileSetObject::SetSortBy(TFileSetSorting value) { sortBy_ = CheckedEnumValue<TFileSetSorting>(value); }

std::string TKWFileSetObject::GetFileListAsString() { return GetFileListAsString(outputQuoting_, outputSeparator_); }

std::string TKWFileSetObject::GetFileListAsString(TFileSetQuoteType quote) {
  return GetFileListAsString(quote, outputSeparator_);
}

std::string TKWFileSetObject::GetFileListAsString(TFileSetSepType separator) {
  return GetFileListAsString(outputQuoting_, separator);
}

std::string TKWFileSetObject::GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType separator) {
  // The explicit std::string picks the overload that joins the names; the shorter forms fill in
  // the configured quote or separator and end up there too.
  return GetFileListAsString(quote, std::string(FileSetSeparatorText(separator)));
}

std::string TKWFileSetObject::GetFileListAsString(const std::string& separator) {
  return GetFileListAsString(outputQuoting_, separator);
}

std::string TKWFileSetObject::GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) {
  const std::string_view q = FileSetQuoteText(quote);
  std::string out;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The separator goes before each name but the first: names a and b with separator ";" and
    // quote ' give 'a';'b', and an empty set gives an empty text.
    if (i > 0) out += separator;
    out += q;
    out += entries_[i].Name;
    out += q;
  }
  return out;
}

void TKWFileSetObject::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const std::shared_ptr<IInterface>& list :
       {std::shared_ptr<IInterface>(patterns_), std::shared_ptr<IInterface>(excludes_),
        std::shared_ptr<IInterface>(filters_)}) {
    // A list whose class does not implement ISerializable gives null here and is left out.
    if (auto child = std::dynamic_pointer_cast<ISerializable>(list)) proc(child);
  }
}

void TKWFileSetObject::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  // The child replaces the list held so far and is not merged into it, so of two include lists the
  // later one counts. A list that never arrives leaves the one from the constructor in place.
  if (auto patterns = std::dynamic_pointer_cast<IKWFileSetPatternList>(child)) {
    if (SameText(patterns->GetName(), kIncludeListName)) {
      patterns_ = patterns;
    } else {
      excludes_ = patterns;
    }
  } else if (auto filters = std::dynamic_pointer_cast<IKWFileSetFilterList>(child)) {
    filters_ = filters;
  }
}

void RegisterFileSetObjectTypes() {
  TCoreIoCRegister::RegisterType<IKWFileSet, TKWFileSetObject>(false);
  TSerializationRegistry::RegisterClass<TKWFileSetObject>("fileset");
}

}  // namespace quillon
