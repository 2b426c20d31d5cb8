// The one-line description of a package-defined action: its definition's format with the
// action's name, property values and conditional texts put in.
#pragma once

#include <string>

namespace quillon {

class IPropertyStore;

// "{?Name:true text:false text?}" chooses by the property's truth, "{Action Name}" (any letter
// case) is the action name, "{Name}" the property's text; an unknown or encrypted property
// reads as nothing, and every CR LF becomes a blank.
std::string FormatUserActionDescription(const std::string& format, const std::string& actionName,
                                        const IPropertyStore& properties);

}  // namespace quillon
