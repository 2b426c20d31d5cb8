/*
 * Manages an event's parameter list and moves the event to and from its XML element. Each
 * parameter created here passes through NewParameter, which refuses a name already taken, so
 * loading obeys the same rule as adding. Saving writes the parameters in list order, and loading
 * appends them in the order it meets them.
 */
#include "core/actions/custom/event_def.h"

#include "core/actions/custom/kind_tables.h"
#include "core/actions/custom/package_xml.h"
#include "core/actions/custom/script_def.h"

namespace quillon {

namespace px = package_xml;

TKWUserActionEventDef::TParam TKWUserActionEventDef::FindParameter(std::string_view name) {
  return parameters_.Find(name, [](IKWUserActionScriptParamDef& p) { return p.GetName(); });
}

// Creates the parameter without putting it in the list; the caller chooses the place. With
// "Context" present, "context" raises too, and the list stays unchanged.
TKWUserActionEventDef::TParam TKWUserActionEventDef::NewParameter(const std::string& name,
                                                                  TKWEventParamType direction) {
  if (FindParameter(name)) throw Exception("Parameter : " + name + " - already exists!");
  return std::make_shared<TKWUserActionScriptParamDef>(name, direction);
}

TKWUserActionEventDef::TParam TKWUserActionEventDef::AddParameter(const std::string& name,
                                                                  TKWEventParamType direction) {
  TParam param = NewParameter(name, direction);
  parameters_.Add(param);
  return param;
}

TKWUserActionEventDef::TParam TKWUserActionEventDef::InsertParameter(const TParam& before, const std::string& name,
                                                                     TKWEventParamType direction) {
  TParam param = NewParameter(name, direction);
  parameters_.InsertBefore(before, param);
  return param;
}

// The index is the final position. With A, B, C, moving A to 2 leaves B, C after the removal, and
// inserting at 2, now the end, gives B, C, A. A parameter that is not a member is ignored even
// when the index is out of range.
void TKWUserActionEventDef::MoveParameter(const TParam& param, int32_t index) {
  if (parameters_.IndexOf(param) < 0) return;
  // A target outside the list raises before the parameter leaves it.
  parameters_.At(index);
  parameters_.Remove(param);
  parameters_.Insert(index, param);
}

void TKWUserActionEventDef::SaveToXML(TXmlDocument& document, TXmlNode* parent) {
  TXmlNode element = px::AttachElement(document, parent, "event");
  px::SetEscapedAttribute(element, "name", name_);
  if (!eventDescription_.empty()) px::AddCDataChild(document, element, "description", eventDescription_);
  for (const TParam& param : parameters_.Items()) param->SaveToXML(document, element);
}

std::string TKWUserActionEventDef::GetXML() {
  return px::AloneAsXML([this](TXmlDocument& document) { SaveToXML(document, nullptr); });
}

void TKWUserActionEventDef::LoadFromXML(TXmlNode& element) {
  if (element.HasAttribute("name")) name_ = px::EscapedAttribute(element, "name");
  eventDescription_ = px::CDataChild(element, "description");
  for (TXmlNode node : px::Children(element, "parameter")) {
    // A parameter without a name or type is skipped, but an unknown type raises and ends the load
    // with the earlier parameters already added.
    if (!node.HasAttribute("name") || !node.HasAttribute("type")) continue;
    AddParameter(px::RawAttribute(node, "name"), KWUserEventStringToType(node.GetAttribute("type")));
  }
}

}  // namespace quillon
