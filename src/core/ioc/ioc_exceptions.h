// Failures of the service container: a refused registration, or a service that cannot be
// resolved, released or made.
#pragma once

#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EIoCException, Exception);
QUILLON_DECLARE_EXCEPTION(EIoCRegistrationException, EIoCException);
QUILLON_DECLARE_EXCEPTION(EIoCResolutionException, EIoCException);

}  // namespace quillon
