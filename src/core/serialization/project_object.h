// The interface every named object of a project has (property sets, file sets, lists): the
// project finds it by category and name and resets its run-time state.
#pragma once

#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IProjectObject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3908EEEB-4859-4FFF-BB1E-0684CCD6B356}";

  // "PropertySetObject", "FileSetObject", "ListObject", ...; compared without regard to case.
  virtual std::string Get_Category() = 0;
  virtual std::string Get_Name() = 0;
  virtual void Set_Name(const std::string& name) = 0;
  // Empties the run-time state; the project calls it when it resets its objects.
  virtual void Reset() = 0;
};

}  // namespace quillon
