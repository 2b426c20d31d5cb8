// A user event of a package-defined action type and the parameters its script declares.
#pragma once

#include <string>

#include "core/actions/custom/definition_list.h"
#include "core/actions/custom/user_event_def.h"

namespace quillon {

// Holds one event's name, description and ordered parameters, and reads and writes them as XML.
// Parameters are shared pointers: removing, moving and IndexOfParameter go by object identity,
// while FindParameter goes by name. AddParameter and InsertParameter both use the private
// NewParameter, which refuses a name already in the list, ignoring ASCII letter case. For an index
// outside the list GetParameter answers null and DeleteParameter does nothing, whereas
// MoveParameter raises EListError if the parameter is a member. LoadFromXML adds to the parameters
// already held.
class TKWUserActionEventDef final : public IKWUserActionEventDef {
 public:
  using TParam = std::shared_ptr<IKWUserActionScriptParamDef>;

  std::string GetName() override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  std::string GetEventDescription() override { return eventDescription_; }
  void SetEventDescription(const std::string& value) override { eventDescription_ = value; }
  int32_t GetParameterCount() override { return parameters_.Count(); }
  TParam GetParameter(int32_t index) override { return parameters_.AtOrNil(index); }
  TParam FindParameter(std::string_view name) override;
  TParam AddParameter(const std::string& name, TKWEventParamType direction) override;
  TParam InsertParameter(const TParam& before, const std::string& name, TKWEventParamType direction) override;
  void MoveParameter(const TParam& param, int32_t index) override;
  void DeleteParameter(int32_t index) override { parameters_.DeleteIfInside(index); }
  void RemoveParameter(const TParam& param) override { parameters_.Remove(param); }
  int32_t IndexOfParameter(const TParam& param) override { return parameters_.IndexOf(param); }
  void ClearParameters() override { parameters_.Clear(); }
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  std::string GetXML() override;
  void LoadFromXML(TXmlNode& element) override;

 private:
  TParam NewParameter(const std::string& name, TKWEventParamType direction);

  TDefinitionList<IKWUserActionScriptParamDef> parameters_;
  std::string name_;
  std::string eventDescription_;
};

}  // namespace quillon
