// Base of the objects that scripts and automation callers reach (script wrappers and the
// like): an exception inside a call becomes error information for the caller.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/base/error_info.h"
#include "core/base/weak_referenced_object.h"

namespace quillon {

class ISupportErrorInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{DF0B3D60-548F-101B-8E65-08002B2BD119}";
  // S_OK when failures of the interface `iid` leave error information, else S_FALSE.
  virtual HRESULT InterfaceSupportsErrorInfo(std::string_view iid) const = 0;
};

class TInterfacedErrorObject : public TWeakReferencedObject, public ISupportErrorInfo {
 public:
  TInterfacedErrorObject();

  // The fresh identity this object reports its failures under.
  const std::string& MyID() const noexcept { return my_id_; }

  HRESULT InterfaceSupportsErrorInfo(std::string_view iid) const override;

  // The automation layer calls this with the exception that ended a call into the object:
  // the exception's message becomes the thread's error information under MyID(), and the
  // answer is the call's result code.
  virtual HRESULT SafeCallException(std::exception_ptr error);

 private:
  std::string my_id_;
};

}  // namespace quillon
