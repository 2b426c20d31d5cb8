// What the options need of the action-package service: the options page a loaded package
// defines for a type identifier, with its typed properties.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "platform/actionctx/user_property_type.h"

namespace quillon {

// Which settings file a package's options page is saved in.
enum TKWOptionsSaveLocation : int { olMachine = 0, olUser = 1 };

// The package model's property definition derives from it; options read nothing else.
class IKWUserOptionPropertyView : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{4E0C3A57-1B8D-4F2A-9C6E-7D5B2A9F1E34}";
  virtual std::string GetName() = 0;
  virtual TKWUserActionPropertyType GetPropertyType() = 0;
  virtual std::string GetDefaultValue() = 0;
  // Kept enciphered in the settings file.
  virtual bool GetEncrypted() = 0;
};

// The package model's options definition derives from it; options read nothing else.
class IKWUserOptionsView : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C2F4B8A1-6D3E-4A97-B05C-8E1F9D2A7B63}";
  // The title names the option object and its ini section.
  virtual std::string GetOptionTitle() = 0;
  virtual std::string GetCategory() = 0;
  virtual TKWOptionsSaveLocation GetSaveLocation() = 0;
  virtual int GetPropertyCount() = 0;
  virtual std::shared_ptr<IKWUserOptionPropertyView> GetOptionProperty(int index) = 0;
  // Empty when the definition has no property of that name (letter case ignored).
  virtual std::shared_ptr<IKWUserOptionPropertyView> FindOptionProperty(std::string_view name) = 0;
};

// The option-definition look-up of the action-package service.
class IKWCustomActionOptionDefs : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7A9D0E62-C4B1-4F38-8E25-3B6A1C9F0D47}";
  // The definition of the loaded package whose options page has the identifier (letter case
  // ignored), or empty.
  virtual std::shared_ptr<IKWUserOptionsView> GetOptionsDef(std::string_view optionTypeId) = 0;
};

// The action-package service installs its look-up here when it starts; empty until then.
void SetCustomActionOptionDefs(std::shared_ptr<IKWCustomActionOptionDefs> defs);
std::shared_ptr<IKWCustomActionOptionDefs> CustomActionOptionDefs();

}  // namespace quillon
