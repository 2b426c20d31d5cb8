#include <algorithm>
#include <utility>

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/method_info.h"
#include "core/scripting/class_handles.h"
#include "core/scripting/class_info_cache.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/scripting/registered_methods.h"

namespace quillon::class_info {

namespace {

TClassHandle HandleOfType(TTypeKind kind, const std::string& typeName) {
  return kind == TTypeKind::tkClass ? TClassHandles::HandleOfName(typeName) : 0;
}

class TTypeInfoImpl final : public ITypeInfo {
 public:
  explicit TTypeInfoImpl(const TTypeRef& type)
      : name_(DotNetTypeName(type.Kind, type.Name)), class_(HandleOfType(type.Kind, type.Name)) {}
  std::string GetName() override { return name_; }
  TClassHandle GetClass() override { return class_; }
  bool GetIsClass() override { return class_ != 0; }
  std::string ToString() override { return name_; }

 private:
  const std::string name_;
  const TClassHandle class_;
};

class TParameterInfoImpl final : public IParameterInfo {
 public:
  explicit TParameterInfoImpl(const TParamInfo& param)
      : name_(param.Name),
        typeName_(DotNetTypeName(param.Type.Kind, param.Type.Name)),
        class_(HandleOfType(param.Type.Kind, param.Type.Name)),
        in_(param.Flag != TParamFlag::pfOut),
        out_(param.Flag == TParamFlag::pfVar || param.Flag == TParamFlag::pfOut) {}
  std::string GetName() override { return name_; }
  std::string GetTypeName() override { return typeName_; }
  bool GetInParam() override { return in_; }
  bool GetOutParam() override { return out_; }
  TClassHandle GetClassAddress() override { return class_; }
  std::string ToString() override {
    return std::string(out_ ? "var " : in_ ? "const " : "") + name_ + " : " + typeName_;
  }

 private:
  const std::string name_;
  const std::string typeName_;
  const TClassHandle class_;
  const bool in_;
  const bool out_;
};

class TMethodInfoImpl final : public IMethodInfo {
 public:
  TMethodInfoImpl(std::string name, const TMethodInfo& method) : name_(std::move(name)) {
    if (method.ResultType()) returnType_ = std::make_shared<TTypeInfoImpl>(*method.ResultType());
    for (const TParamInfo& param : method.Params()) {
      if (param.Name != "Self") parameters_.push_back(std::make_shared<TParameterInfoImpl>(param));
    }
  }
  std::string GetName() override { return name_; }
  const std::vector<std::shared_ptr<IParameterInfo>>& GetParameters() override { return parameters_; }
  std::shared_ptr<ITypeInfo> GetReturnType() override { return returnType_; }
  std::string ToString() override {
    std::string text = (returnType_ ? "function " : "procedure ") + name_;
    if (!parameters_.empty()) {
      text += "(";
      for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (i > 0) text += ", ";
        text += parameters_[i]->ToString();
      }
      text += ")";
    }
    return text + (returnType_ ? " : " + returnType_->GetName() + ";" : ";");
  }

 private:
  const std::string name_;
  std::vector<std::shared_ptr<IParameterInfo>> parameters_;
  std::shared_ptr<ITypeInfo> returnType_;
};

class TPropertyInfoImpl final : public IPropertyInfo {
 public:
  TPropertyInfoImpl(std::string name, const TPropertyInfo& property)
      : name_(std::move(name)),
        typeName_(DotNetTypeName(property.Kind(), property.TypeName())),
        class_(HandleOfType(property.Kind(), property.TypeName())),
        canGet_(property.IsReadable()),
        canSet_(property.IsWritable()),
        isDefault_(property.Default().value_or(0) != 0) {}
  bool GetCanSet() override { return canSet_; }
  bool GetCanGet() override { return canGet_; }
  std::string GetTypeName() override { return typeName_; }
  TClassHandle GetClassAddress() override { return class_; }
  std::string GetName() override { return name_; }
  bool GetIsDefault() override { return isDefault_; }
  std::string ToString() override { return "Property " + name_ + " : " + typeName_ + ";"; }

 private:
  const std::string name_;
  const std::string typeName_;
  const TClassHandle class_;
  const bool canGet_;
  const bool canSet_;
  const bool isDefault_;
};

// The class among cls and its ancestors that declares the method itself.
const TClassInfo* DeclaringClass(const TClassInfo& cls, const TMethodInfo& method) {
  for (const TClassInfo* c = &cls; c; c = c->Parent()) {
    const auto& own = c->OwnMethods();
    if (std::any_of(own.begin(), own.end(), [&](const auto& m) { return m.get() == &method; })) return c;
  }
  return &cls;
}

// A property's script name, as the script object model lists it.
std::string ScriptName(const TPropertyInfo& property) {
  if (const auto* expose = FindAttribute<ExposePropertyAttribute>(property.Attributes()); expose && !expose->Alias.empty()) {
    return expose->Alias;
  }
  return GetMemberAlias(property.Name(), property.Attributes());
}

class TClassInfoImpl final : public IClassInfo {
 public:
  explicit TClassInfoImpl(const TClassInfo& cls) : class_(cls) {
    for (const auto& member : GetRegisteredMethodsForClass(cls)) {
      // A script function given as a callable has no declaration to describe.
      if (!member->Member) continue;
      const TMethodInfo& method = *member->Member;
      if (const auto* overload = FindAttribute<DotNetAddOverLoadAttribute>(method.Attributes())) {
        if (const TMethodInfo* typed = DeclaringClass(cls, method)->FindMethod(overload->OverloadName)) {
          methods_.push_back(std::make_shared<TMethodInfoImpl>(overload->Alias, *typed));
        }
      }
      methods_.push_back(std::make_shared<TMethodInfoImpl>(member->Alias, method));
    }
    std::vector<const TPropertyInfo*> properties;
    TDispatchWrapperData::GetPropertiesForClass(cls, properties);
    for (const TPropertyInfo* property : properties) {
      auto description = std::make_shared<TPropertyInfoImpl>(ScriptName(*property), *property);
      if (description->GetIsDefault()) defaultPropName_ = description->GetName();
      properties_.push_back(std::move(description));
    }
  }

  const std::vector<std::shared_ptr<IPropertyInfo>>& GetProperties() override { return properties_; }
  std::shared_ptr<IPropertyInfo> GetProperty(std::string_view name) override {
    for (const auto& property : properties_) {
      if (property->GetName() == name) return property;
    }
    return nullptr;
  }
  const std::vector<std::shared_ptr<IMethodInfo>>& GetMethods() override { return methods_; }
  std::string GetDefaultPropName() override { return defaultPropName_; }
  const TClassInfo* GetClass() override { return &class_; }
  std::string GetClassName() override { return class_.Name(); }
  std::string ToString() override {
    std::string text = "type\r\n " + class_.Name() + " = class\r\n public\r\n";
    for (const auto& method : methods_) text += "  " + method->ToString() + "\r\n";
    text += " published\r\n";
    for (const auto& property : properties_) text += "  " + property->ToString() + "\r\n";
    return text + " end;\r\n";
  }

 private:
  const TClassInfo& class_;
  std::vector<std::shared_ptr<IMethodInfo>> methods_;
  std::vector<std::shared_ptr<IPropertyInfo>> properties_;
  std::string defaultPropName_;
};

}  // namespace

std::string DotNetTypeName(TTypeKind kind, const std::string& typeName) {
  switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
      return "Int32";
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return "Char";
    case TTypeKind::tkFloat:
      return "Double";
    case TTypeKind::tkSet:
      return "Byte";
    case TTypeKind::tkClass:
      return typeName;
    case TTypeKind::tkMethod:
      return {};
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return "String";
    default:
      return "Object";
  }
}

std::shared_ptr<IClassInfo> NewClassInfo(const TClassInfo& cls) { return std::make_shared<TClassInfoImpl>(cls); }

}  // namespace quillon::class_info
