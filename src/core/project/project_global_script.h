// A project's global script for one script language: code that every script of that language
// in the project can call. Stored as "project.globalscript" when it holds text.
#pragma once

#include <string>
#include <string_view>

#include "core/serialization/serializable_object.h"

namespace quillon {

class IKWProjectGlobalScript : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{06A3D301-0085-428C-A537-CACA1D2A1031}";
  virtual std::string GetScriptLanguage() = 0;
  virtual std::string GetScript() = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  virtual void SetScript(const std::string& value) = 0;
};

class TKWProjectGlobalScript : public TSerializableObject, public IKWProjectGlobalScript {
  QUILLON_CLASS(TKWProjectGlobalScript, TSerializableObject)

 public:
  std::string GetScriptLanguage() override { return FScriptLanguage; }
  std::string GetScript() override { return FScript; }
  void SetScriptLanguage(const std::string& value) override { FScriptLanguage = value; }
  void SetScript(const std::string& value) override { FScript = value; }

 private:
  std::string LanguageValue() const { return FScriptLanguage; }
  std::string ScriptValue() const { return FScript; }

  std::string FScript;
  std::string FScriptLanguage;
};

}  // namespace quillon
