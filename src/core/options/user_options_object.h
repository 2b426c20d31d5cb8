// Options pages that action packages define: one object per registered type identifier,
// keeping its typed properties in a property store that scripts address by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/options/options_object.h"
#include "platform/actionctx/property_store.h"

namespace quillon {

class IKWUserOptionsView;

// What the options list tells a package-defined option right after creating it.
class ICustomOptionsObjectConfigure : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{93B05E27-1B6C-48E4-ABB2-0268E73140B9}";
  // Takes the definition of the identifier: its title, category and properties.
  virtual void SetOptionTypeID(const std::string& value) = 0;
  virtual void SetOptionType(TKWOptionType value) = 0;
};

class IKWCustomOptionsObject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1EDFF1BD-6A04-46A1-9AEE-A5E500398B9A}";
  virtual std::shared_ptr<IPropertyStore> GetPropertyStore() = 0;
  virtual std::string GetOptionTypeID() = 0;
};

// Strings are kept on one line with each CR LF written as "##_1310_##"; properties the
// definition marks as encrypted are stored enciphered and held plain in memory. Scripts see
// the object as its property store: each property by its name.
class TKWUserOptionsObject : public TKWOptionsObject,
                             public ICustomOptionsObjectConfigure,
                             public IKWCustomOptionsObject,
                             public IHasPropertyStore,
                             public IDispatch {
 public:
  TKWUserOptionsObject();

  void SaveOptions(IKWOptionsWriter& writer) override;
  void LoadOptions(IKWOptionsReader& reader) override;
  TKWOptionType GetOptionType() override { return optionType_; }
  // Compares every property with the value in the settings file; a property the file lacks
  // counts as a change.
  bool IsModified() override;
  std::string GetOptionsName() override { return name_; }
  std::string GetOptionsCategory() override { return category_; }
  std::string GetOptionKey() override { return name_; }
  const TKWOptionsObjectClass& OptionsClass() const override;

  // Raises EArgumentException when no loaded package defines the identifier, and the store's
  // error when a property cannot be added.
  void SetOptionTypeID(const std::string& value) override;
  void SetOptionType(TKWOptionType value) override { optionType_ = value; }

  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return store_; }
  std::string GetOptionTypeID() override { return optionTypeId_; }

  HRESULT GetTypeInfoCount(unsigned& count) override { return store_->GetTypeInfoCount(count); }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override {
    return store_->GetIDsOfNames(names, ids);
  }
  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override {
    return store_->Invoke(id, flags, params, result, excepInfo);
  }

 private:
  bool IsEncrypted(const std::string& name) const;
  // The value of a string property as the file holds it, and back.
  std::string ToFileText(const std::string& name, const std::string& value) const;
  std::string FromFileText(const std::string& name, const std::string& text) const;

  std::shared_ptr<IKWUserOptionsView> def_;
  std::shared_ptr<IPropertyStore> store_;
  std::string optionTypeId_;
  std::string name_;
  std::string category_;
  TKWOptionType optionType_ = ktMachine;
};

// The class the options service registers package-defined options under.
const TKWOptionsObjectClass& UserOptionsObjectClass();

}  // namespace quillon
