// The context server's command-line builder and argument: the engine's builder, which custom
// code reaches under the server's identities.
#pragma once

#include <memory>

#include "core/contracts/custom_action_contract.h"

namespace quillon {

// Over a new, empty builder.
std::shared_ptr<actionctx::ICommandLineBuilder> NewContextCommandLineBuilder();
// Over a new argument without name or value.
std::shared_ptr<actionctx::IArgument> NewContextArgument();

}  // namespace quillon
