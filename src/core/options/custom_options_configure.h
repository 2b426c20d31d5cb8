// What the options list tells an option object that an action package defines, right after
// creating it.
#pragma once

#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/options/options_store_interfaces.h"

namespace quillon {

class ICustomOptionsObjectConfigure : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{93B05E27-1B6C-48E4-ABB2-0268E73140B9}";
  // Takes the definition of the identifier: its title, category and properties.
  virtual void SetOptionTypeID(const std::string& value) = 0;
  virtual void SetOptionType(TKWOptionType value) = 0;
};

}  // namespace quillon
