// The checks an action package runs on its definitions before it is saved or used: each
// problem becomes one line of the message list, nothing is raised, and a script that passed
// its syntax check is not checked again until its text changes.
#pragma once

#include <string>

namespace quillon {

class IKWUserActionDef;
class IKWUserActionEventDef;
class IKWUserActionPackageDef;
class IKWUserActionPropertyDef;
class IKWUserActionPropertyPageDef;
class IKWUserOptionsDef;
class IKWUserPropertySetDef;
class TStringList;

void ValidatePackageDef(IKWUserActionPackageDef& package, TStringList& messages);
void ValidateActionDef(IKWUserActionDef& action, TStringList& messages);
void ValidatePropertyDef(IKWUserActionPropertyDef& property, TStringList& messages);
void ValidateEventDef(IKWUserActionEventDef& event, TStringList& messages);
void ValidateOptionsDef(IKWUserOptionsDef& options, TStringList& messages);
void ValidatePropertySetDef(IKWUserPropertySetDef& propertySet, TStringList& messages);
// A page with a language of its own checks its scripts in that language whatever it is
// given; a stand-in for a shared page adds nothing.
void ValidatePropertyPageDef(IKWUserActionPropertyPageDef& page, const std::string& language, TStringList& messages);

}  // namespace quillon
