/*
 * Supplies the class description of the shared tool base, which declares no properties here.
 */
#include "plugins/file/tools/command_tool_action.h"

#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCommandToolAction) {}

}  // namespace quillon
