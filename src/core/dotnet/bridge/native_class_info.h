// The native half of the class descriptions managed code reads through the bridge: methods
// with their parameters, properties, and the class, built from the class information cache.
#pragma once

#include <memory>
#include <string>

#include "platform/clr/native_bridge_interfaces.h"

namespace quillon {

namespace class_info {
class IMethodInfo;
class IParameterInfo;
class IPropertyInfo;
}  // namespace class_info

class TBridgeCollection;
class TClassInfo;

class TNativeParameterInfo final : public INativeParameterInfo {
 public:
  explicit TNativeParameterInfo(class_info::IParameterInfo& parameter);
  HRESULT Get_TypeName(std::string& value) override;
  HRESULT Get_InParam(VARIANT_BOOL& value) override;
  HRESULT Get_OutParam(VARIANT_BOOL& value) override;
  HRESULT Get_ClassAddr(TClassHandle& value) override;

 private:
  TClassHandle class_;
  bool isInParam_;
  bool isOutParam_;
  std::string typeName_;
};

class TNativeMethodInfo final : public INativeMethodInfo {
 public:
  explicit TNativeMethodInfo(class_info::IMethodInfo& method);
  HRESULT Get_Name(std::string& value) override;
  // Empty for a procedure.
  HRESULT Get_ResultTypeName(std::string& value) override;
  HRESULT Get_Parameters(std::shared_ptr<IReadOnlyCollection>& value) override;
  // 0 for a procedure.
  HRESULT Get_ResultClassAddr(TClassHandle& value) override;

 private:
  std::string name_;
  std::shared_ptr<TBridgeCollection> params_;
  std::string resultTypeName_;
  TClassHandle resultClass_ = 0;
};

class TNativePropertyInfo final : public INativePropertyInfo {
 public:
  explicit TNativePropertyInfo(class_info::IPropertyInfo& property);
  HRESULT Get_Name(std::string& value) override;
  HRESULT Get_TypeName(std::string& value) override;
  HRESULT Get_CanGet(VARIANT_BOOL& value) override;
  HRESULT Get_CanSet(VARIANT_BOOL& value) override;
  HRESULT Get_ClassAddr(TClassHandle& value) override;

 private:
  TClassHandle class_;
  std::string typeName_;
  std::string propertyName_;
  bool canGet_;
  bool canSet_;
};

class TNativeClassInfo final : public INativeClassInfo {
 public:
  // Methods in the description's order, properties in declaration order.
  explicit TNativeClassInfo(const TClassInfo& cls);
  HRESULT Get_Methods(std::shared_ptr<IReadOnlyCollection>& value) override;
  HRESULT Get_Properties(std::shared_ptr<IReadOnlyCollection>& value) override;
  HRESULT Get_ClassName(std::string& value) override;

 private:
  const TClassInfo& class_;
  std::shared_ptr<TBridgeCollection> methods_;
  std::shared_ptr<TBridgeCollection> properties_;
};

// A new description of the class of the handle, built each time; raises for a handle that
// names no known class.
std::shared_ptr<INativeClassInfo> GetNativeClassInfo(TClassHandle classHandle);

}  // namespace quillon
