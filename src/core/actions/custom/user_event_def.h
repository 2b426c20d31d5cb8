// A user event of a package-defined action type: a name, a help text and the parameters its
// event script declares beyond the ones every event script gets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/custom/user_script_def.h"

namespace quillon {

class IKWUserActionEventDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{09055884-D20D-4119-A063-A47AC1BCFD48}";
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetEventDescription() = 0;
  virtual void SetEventDescription(const std::string& value) = 0;
  virtual int32_t GetParameterCount() = 0;
  // None outside the list.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> GetParameter(int32_t index) = 0;
  virtual std::shared_ptr<IKWUserActionScriptParamDef> FindParameter(std::string_view name) = 0;
  // A name already present (ASCII letter case ignored) raises "Parameter : <name> - already exists!".
  virtual std::shared_ptr<IKWUserActionScriptParamDef> AddParameter(const std::string& name,
                                                                    TKWEventParamType direction) = 0;
  // At before's position, or at the end when before is not in the list.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> InsertParameter(
      const std::shared_ptr<IKWUserActionScriptParamDef>& before, const std::string& name,
      TKWEventParamType direction) = 0;
  virtual void MoveParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param, int32_t index) = 0;
  virtual void DeleteParameter(int32_t index) = 0;
  virtual void RemoveParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param) = 0;
  virtual int32_t IndexOfParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param) = 0;
  virtual void ClearParameters() = 0;
  virtual void SaveToXML(TXmlDocument& document, TXmlNode* parent) = 0;
  virtual std::string GetXML() = 0;
  virtual void LoadFromXML(TXmlNode& element) = 0;
};

}  // namespace quillon
