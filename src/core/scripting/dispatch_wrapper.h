// The script object of a native object (or class) without a dispatch interface of its own:
// the members its class's registry data lists, numbered by a table shared with every other
// wrapper over the same list, then the object's named children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/interfaced_error_object.h"
#include "core/base/names.h"
#include "core/scripting/member_data.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

class TClassInfo;
class TObject;

// Reaches the native object behind a reflection wrapper.
class IDispatchWrapper : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CA279CED-4DB1-427F-AF8A-FE08BCEBB511}";
  // Empty once a wrapper that does not own its object has outlived it.
  virtual std::shared_ptr<IInterface> GetObject() = 0;
};

class TDispatchWrapper : public TInterfacedErrorObject, public IDispatchWrapper, public IDispatch {
 public:
  // object must be native. Without ownership the wrapper holds it weakly.
  TDispatchWrapper(const std::shared_ptr<IInterface>& object, TObject& native,
                   std::shared_ptr<const TDispTable> members, bool ownsObject);
  // A wrapper over a class: the members are its constructors and class methods.
  explicit TDispatchWrapper(std::shared_ptr<const TDispTable> members);

  std::shared_ptr<IInterface> GetObject() override;

  HRESULT GetTypeInfoCount(unsigned& count) override;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;
  TDispatchMemberKind GetMemberKind(DISPID id) override;

 private:
  // The object while a call runs; raises when a weakly held object is gone.
  std::shared_ptr<IInterface> Lock() const;
  HRESULT MethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args);
  HRESULT CallMethod(const TMemberData& member, TVariant& result, const std::vector<TVariant>& args);
  HRESULT Put(DISPID id, const TVariant& value, const std::vector<TVariant>& index);
  TVariant ChildWrapper(DISPID id);

  std::shared_ptr<IInterface> strong_;
  std::weak_ptr<IInterface> weak_;
  TObject* native_ = nullptr;
  std::shared_ptr<const TDispTable> members_;
  NameMap<DISPID> childIds_;
  DISPID componentIdStart_ = -1;
};

}  // namespace quillon
