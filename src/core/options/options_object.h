// Option objects: each group of settings is an object that knows its category, name and ini
// section, whether it lives in the user or the machine settings file, and how to read and
// write its values through the settings store.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/reflection/class_info.h"
#include "core/options/options_store_interfaces.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class TKWOptionsObject;

class IKWOptionsObject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BA55044E-0AA8-4E03-8792-8AA74115C666}";

  virtual TKWOptionsObject* GetImplementation() = 0;
  virtual std::string GetOptionsName() = 0;
  // The options name between two "|", so a search by name matches it whole.
  virtual std::string GetScriptOptionsName() = 0;
  virtual std::string GetOptionsCategory() = 0;
  virtual void SaveOptions(IKWOptionsWriter& writer) = 0;
  virtual void LoadOptions(IKWOptionsReader& reader) = 0;
  virtual bool IsModified() = 0;
  virtual bool GetWasUpgraded() = 0;
  virtual void SetWasUpgraded(bool value) = 0;
  virtual TKWOptionType GetOptionType() = 0;
  // The ini section of the values, and the one an earlier version kept them in (or empty).
  virtual std::string GetOptionKey() = 0;
  virtual std::string GetOldVersionOptionKey() = 0;
  virtual std::string GetSearchKeyWords() = 0;
};

// What the options service knows of an option class before it has an object: its name and
// category (the registration key), its search keywords, and how to make an object.
class TKWOptionsObjectClass {
 public:
  virtual ~TKWOptionsObjectClass() = default;
  virtual std::string GetName() const = 0;
  virtual std::string GetCategory() const = 0;
  virtual std::string RegGetSearchKeyWords() const { return {}; }
  virtual std::shared_ptr<TKWOptionsObject> Create() const = 0;
};

// The class object of T, made from its static ClassName, ClassCategory and (when it has one)
// ClassSearchKeyWords, and its parameterless constructor.
template <class T>
const TKWOptionsObjectClass& OptionsClassOf() {
  struct TClass final : TKWOptionsObjectClass {
    std::string GetName() const override { return std::string(T::ClassName()); }
    std::string GetCategory() const override { return std::string(T::ClassCategory()); }
    std::string RegGetSearchKeyWords() const override {
      if constexpr (requires { T::ClassSearchKeyWords(); }) {
        return std::string(T::ClassSearchKeyWords());
      } else {
        return {};
      }
    }
    std::shared_ptr<TKWOptionsObject> Create() const override { return std::make_shared<T>(); }
  };
  static const TClass instance;
  return instance;
}

// The base of every option object: a new object belongs to the machine file and is not
// modified. Descendants override the loading and saving and name their section. Option
// objects are reflected, so scripts reach their published properties.
class TKWOptionsObject : public IKWOptionsObject, public TObject {
  QUILLON_CLASS(TKWOptionsObject, TObject)

 public:
  TKWOptionsObject() = default;

  TKWOptionsObject* GetImplementation() override { return this; }
  std::string GetOptionsName() override;
  std::string GetScriptOptionsName() override;
  std::string GetOptionsCategory() override;
  // The base versions only clear the modified flag.
  void SaveOptions(IKWOptionsWriter& writer) override;
  void LoadOptions(IKWOptionsReader& reader) override;
  bool IsModified() override { return modified_; }
  bool GetWasUpgraded() override { return wasUpgraded_; }
  void SetWasUpgraded(bool value) override { wasUpgraded_ = value; }
  TKWOptionType GetOptionType() override { return optionType_; }
  std::string GetOptionKey() override = 0;
  std::string GetOldVersionOptionKey() override { return {}; }
  std::string GetSearchKeyWords() override { return OptionsClass().RegGetSearchKeyWords(); }

  std::string GetRegistryKey() { return GetOptionKey(); }
  // The object's options class, which answers its name and category.
  virtual const TKWOptionsObjectClass& OptionsClass() const = 0;

  // For settings that hold passwords: the default algorithm with its default password. The
  // plain text is never logged.
  static std::string EncryptString(std::string_view value);
  static std::string DecryptString(std::string_view value);
  static TCryptoAlgorithm DefaultCryptoAlgorithm() { return defaultCryptoAlgorithm_.load(); }
  static void SetDefaultCryptoAlgorithm(TCryptoAlgorithm algorithm) { defaultCryptoAlgorithm_.store(algorithm); }

 protected:
  void SetModified(bool value) { modified_ = value; }
  bool Modified() const { return modified_; }
  void SetOptionType(TKWOptionType type) { optionType_ = type; }

 private:
  static inline std::atomic<TCryptoAlgorithm> defaultCryptoAlgorithm_{TCryptoAlgorithm::Blowfish};
  bool modified_ = false;
  bool wasUpgraded_ = false;
  TKWOptionType optionType_ = ktMachine;
};

}  // namespace quillon

// Inside an option class: its name and category as the class knows them, and OptionsClass.
#define QUILLON_OPTIONS_CLASS(Self, NameText, CategoryText)                                   \
 public:                                                                                    \
  static constexpr std::string_view ClassName() { return NameText; }                        \
  static constexpr std::string_view ClassCategory() { return CategoryText; }                \
  const ::quillon::TKWOptionsObjectClass& OptionsClass() const override {                   \
    return ::quillon::OptionsClassOf<Self>();                                               \
  }
