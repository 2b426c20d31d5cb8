// The reflected faces of string lists. A string list is a plain value class used everywhere;
// scripts, the wrapper registry and the class object reach lists through these handles.
#pragma once

#include <memory>

#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"

namespace quillon {

// Every list scripts see is one of these; its script object is TStrings_Wrapper.
class TStrings : public TObject, public virtual IInterface {
  QUILLON_CLASS(TStrings, TObject)

 public:
  // The list, kept alive while the answer is held. Raises when the list's holder is gone.
  virtual std::shared_ptr<TStringList> AcquireList() = 0;
};

// A list of its own: what scripts make through the class object "TStringList".
class TScriptStringList final : public TStrings {
  QUILLON_CLASS(TScriptStringList, TStrings)

 public:
  std::shared_ptr<TStringList> AcquireList() override { return lines_; }

 private:
  std::shared_ptr<TStringList> lines_ = std::make_shared<TStringList>();
};

// A list that belongs to a native object (a string-list property): reached, never owned.
class TStringsReference final : public TStrings {
 public:
  // list lives inside holder.
  TStringsReference(const std::shared_ptr<IInterface>& holder, TStringList& list) : holder_(holder), list_(&list) {}
  std::shared_ptr<TStringList> AcquireList() override;

 private:
  std::weak_ptr<IInterface> holder_;
  TStringList* list_;
};

}  // namespace quillon
