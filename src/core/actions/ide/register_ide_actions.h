// Registration of the project and host-display action types with the action-type registry.
#pragma once

namespace quillon {

void RegisterSaveProjectAction();
// Set Estimated Progress Total, then Set Run Status Message.
void RegisterStatusAndProgressActions();

}  // namespace quillon
