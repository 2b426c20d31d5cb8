// An object that owns named child objects, which its script object numbers after its own
// members and hands out by position at call time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IOwnedChildren : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7D0C4E61-5B2A-4F3E-9A8D-2C6B1E4F7A90}";
  virtual int32_t GetChildCount() = 0;
  virtual std::string GetChildName(int32_t index) = 0;
  // Raises EListError for an index past the last child.
  virtual std::shared_ptr<IInterface> GetChild(int32_t index) = 0;
};

}  // namespace quillon
