#include "core/variables/filesets/fileset_pattern.h"

#include "core/base/format.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/action_internal.h"
#include "core/variables/filesets/child_list.h"
#include "core/variables/filesets/fileset_scripting.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWFileSetPattern) {
  c.Property("Item", &TKWFileSetPattern::item_);
  c.Property("Comment", &TKWFileSetPattern::comment_);
  c.Property("Recurse", &TKWFileSetPattern::recurse_).Default(false);
  c.Property(
       "DirectoriesOnly",
       [](const TKWFileSetPattern& p) { return p.attributes_ == TIncludedAttributes::DirectoriesOnly; },
       [](TKWFileSetPattern& p, bool value) { p.SetDirectoriesOnly(value); })
      .Stored(false);
  c.Property("IncludedAttributes", &TKWFileSetPattern::attributes_).Default(TIncludedAttributes::FilesAndDirectories);
}

std::shared_ptr<IInterface> TKWFileSetPattern::GetDispatch() { return ScriptObjectOf(*this); }

void TKWFileSetPattern::SetDirectoriesOnly(bool value) {
  attributes_ = value ? TIncludedAttributes::DirectoriesOnly : TIncludedAttributes::FilesOnly;
}

bool TKWFileSetPattern::Prepare(const std::shared_ptr<IKWActionInternal>& action, bool isInclude) {
  if (!action) {
    expandedItem_ = item_;
    return true;
  }
  const std::string propertyName = std::string(isInclude ? "Include" : "Exclude") + " pattern \"" +
                                   (comment_.empty() ? item_ : comment_) + "\"";
  return action->TryExpandExpression(propertyName, item_, expandedItem_, true);
}

QUILLON_IMPLEMENT_CLASS(TKWFileSetPatternList) {
  c.Property("Name", &TKWFileSetPatternList::name_);
  c.Property("Count", [](const TKWFileSetPatternList& l) { return static_cast<int32_t>(l.list_.size()); });
}

std::shared_ptr<IKWFileSetPattern> TKWFileSetPatternList::GetFileSetPattern(int index) {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return list_[static_cast<size_t>(index)];
}

std::shared_ptr<IKWFileSetPattern> TKWFileSetPatternList::AddFileSetPattern() {
  auto pattern = std::make_shared<TKWFileSetPattern>();
  list_.push_back(pattern);
  return pattern;
}

std::shared_ptr<IInterface> TKWFileSetPatternList::GetDispatch() { return ScriptObjectOf(*this); }

void TKWFileSetPatternList::Delete(int index) { DeleteChild(list_, index); }

int TKWFileSetPatternList::IndexOf(const std::shared_ptr<IInterface>& pattern) const {
  return IndexOfChild(list_, pattern);
}

void TKWFileSetPatternList::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  HandChildren(list_, proc);
}

void TKWFileSetPatternList::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  if (auto pattern = std::dynamic_pointer_cast<IKWFileSetPattern>(child)) list_.push_back(pattern);
}

void RegisterFileSetPatternTypes() {
  TSerializationRegistry::RegisterClass<TKWFileSetPattern>("fileset.pattern");
  TSerializationRegistry::RegisterClass<TKWFileSetPatternList>("fileset.patternlist");
  TCoreIoCRegister::RegisterType<IKWFileSetPattern, TKWFileSetPattern>(false);
  TCoreIoCRegister::RegisterType<IKWFileSetPatternList, TKWFileSetPatternList>(false);
}

}  // namespace quillon
