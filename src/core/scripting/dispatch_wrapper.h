// The script object of a native object that has no dispatch interface of its own: its
// published properties and the methods registered for its class, numbered from 1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/interfaced_error_object.h"
#include "core/base/names.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

class TPropertyInfo;

// Reaches the native object behind a reflection wrapper.
class IDispatchWrapper : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CA279CED-4DB1-427F-AF8A-FE08BCEBB511}";
  // Empty once a wrapper that does not own its object has outlived it.
  virtual std::shared_ptr<IInterface> GetObject() = 0;
};

class TDispatchWrapper : public TInterfacedErrorObject, public IDispatchWrapper, public IDispatch {
 public:
  // object must be a TObject. Without ownership the wrapper holds it weakly.
  TDispatchWrapper(const std::shared_ptr<IInterface>& object, TObject& native, bool ownsObject);

  std::shared_ptr<IInterface> GetObject() override;

  HRESULT GetTypeInfoCount(unsigned& count) override;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;

 private:
  struct Member {
    const TPropertyInfo* Property = nullptr;  // else Method
    TRegisteredMethod Method;
  };

  // The object while a call runs; raises when a weakly held object is gone.
  std::shared_ptr<IInterface> Lock() const;
  HRESULT MethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args);
  HRESULT Put(DISPID id, const TVariant& value);

  std::shared_ptr<IInterface> strong_;
  std::weak_ptr<IInterface> weak_;
  TObject* native_;
  std::vector<Member> members_;  // DISPID i + 1
  NameMap<DISPID> ids_;
};

}  // namespace quillon
