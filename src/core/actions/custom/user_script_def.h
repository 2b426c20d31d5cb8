// A script of a package-defined action as the package holds it: its name, its text without
// the language's frame, its kind (function, procedure, standalone) and its parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/reflection/enum_info.h"
#include "core/base/interface.h"

namespace quillon {

class TStringList;
class TVariant;
class TXmlDocument;
class TXmlNode;

// Scoped: an action's own script kinds use the same member names.
QUILLON_ENUM_CLASS(TKWScriptType, stFunction, stProcedure, stStandalone)
// ptIn: the script receives the value; ptInOut: the script may change it.
QUILLON_ENUM(TKWEventParamType, ptIn, ptInOut)

class IKWUserActionScriptParamDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1DD3A9FC-FEF9-40F6-9834-1E8AE43A8CAA}";
  virtual std::shared_ptr<IKWUserActionScriptParamDef> Clone() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual TVariant GetValue() = 0;
  virtual void SetValue(const TVariant& value) = 0;
  virtual TKWEventParamType GetParamType() = 0;
  virtual void SetParamType(TKWEventParamType value) = 0;
  virtual void SaveToXML(TXmlDocument& document, TXmlNode& parent) = 0;
};

class IKWUserActionScriptParamsDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{224729D1-0D63-4EB6-A3EB-65D5DE414203}";
  virtual std::shared_ptr<IKWUserActionScriptParamsDef> Clone() = 0;
  virtual int32_t GetCount() = 0;
  // None outside the list.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> GetParam(int32_t index) = 0;
  // Ignoring ASCII letter case; none when absent.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> FindParam(std::string_view name) = 0;
  // An existing name gets the new direction and is returned.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> AddParam(const std::string& name,
                                                                TKWEventParamType direction) = 0;
  virtual void Remove(const std::shared_ptr<IKWUserActionScriptParamDef>& param) = 0;
  virtual void RemoveByName(std::string_view name) = 0;
};

class IKWUserScriptDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{27B29D09-AD29-4F19-9EA8-48744064116E}";
  virtual std::shared_ptr<IKWUserScriptDef> Clone() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetScript() = 0;
  // A changed text is no longer known to be valid.
  virtual void SetScript(const std::string& value) = 0;
  // parent none: the element is the document's root.
  virtual void SaveToXML(TXmlDocument& document, TXmlNode* parent) = 0;
  virtual void LoadFromXML(TXmlNode& element) = 0;
  // Syntax-checks the framed text once: a script that passed is not checked again until its
  // text changes or is read again.
  virtual void Validate(TStringList& messages, const std::string& language) = 0;
  // The script's own list, not a copy.
  virtual std::shared_ptr<IKWUserActionScriptParamsDef> GetParams() = 0;
  virtual TKWScriptType GetScriptType() = 0;
  virtual void SetScriptType(TKWScriptType value) = 0;
  virtual std::string GetScriptDefHeader(const std::string& language, const std::string& qualifier) = 0;
  virtual std::string GetScriptDefFooter(const std::string& language) = 0;
};

}  // namespace quillon
