// What an export of the run log produces: its format, the style and theme of its HTML form,
// and the options that choose which actions and columns it holds.
#pragma once

#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/set.h"

namespace quillon {

QUILLON_ENUM(TExportFormat, efXML, efHTML, efText)
QUILLON_ENUM_CLASS(TLogExportHTMLStyle, Flat, Tree, Custom)
QUILLON_ENUM_CLASS(TLogExportHtmlTheme, Dark, Light, Unset)

// "Hidded" keeps the member's stored spelling.
QUILLON_ENUM(TKWLogExportOption, eoErrorActionsOnly, eoIncludeHiddedActions, eoIncludeActionOutput,
             eoIncludeActionType, eoIncludeActionStartTime, eoIncludeActionEndTime,
             eoIncludeActionRunTime, eoIncludeXMLRoot, eoIncludeSummary, eoIncludeHeading,
             eoExportFromRoot, eoExportFromTarget, eoIncludeLineNumbers, eoIncludeSearch)
using TKWLogExportOptions = TSet<TKWLogExportOption>;

}  // namespace quillon
