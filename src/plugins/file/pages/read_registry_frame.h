// The "Registry" page of the three registry actions: root, key and value name for all, and
// what each type adds (the variable to read into, the new value and key creation, deleting
// the key with its subkeys). It adapts to the action's type when it reads it.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TReadRegistryFrame : public TPageModel {
 public:
  TReadRegistryFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // For Delete, a ticked "Delete Key" leaves no value name to edit and allows recursion.
  void UpdateActions() override;

 private:
  enum class TKind { Read, Set, Delete };
  TKind kind_ = TKind::Read;
};

}  // namespace quillon
