// One action type as the registry knows it: the class that implements it and what the editors
// show of it (display name, category, package, icon slot and search keywords).
#pragma once

#include <string>

#include "core/actions/action_class.h"

namespace quillon {

class TKWActionTypeData {
 public:
  // actionTypeId is empty for built-in types; the image index starts at -1 (no icon).
  TKWActionTypeData(TKWActionClass actionClass, std::string name, std::string category, std::string package,
                    std::string actionTypeId, std::string keywords);

  const TKWActionClass& ActionClass() const noexcept { return actionClass_; }
  const std::string& Name() const noexcept { return name_; }
  const std::string& Category() const noexcept { return category_; }
  const std::string& Package() const noexcept { return package_; }
  const std::string& ActionTypeID() const noexcept { return actionTypeId_; }
  const std::string& Keywords() const noexcept { return keywords_; }
  int ImageIndex() const noexcept { return imageIndex_; }
  void SetImageIndex(int index) noexcept { imageIndex_ = index; }

 private:
  TKWActionClass actionClass_;
  std::string name_;
  std::string category_;
  std::string package_;
  std::string actionTypeId_;
  std::string keywords_;
  int imageIndex_ = -1;
};

}  // namespace quillon
