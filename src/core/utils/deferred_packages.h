// Plug-in packages whose loading a host put off until something needs what they provide: a
// look-up that finds nothing asks for them here, then looks again.
#pragma once

#include <functional>

namespace quillon {

using TDeferredPackageLoad = std::function<void()>;

// Keeps load for the first demand, replacing one still pending; an empty load drops it.
void DeferPackageLoad(TDeferredPackageLoad load);

// Runs the pending load, once, on the calling thread. A thread that asks while another one
// loads waits until the whole load is done, so no look-up sees a registry filled in part.
// True when the caller should look again: the packages were loaded since it looked. False
// when nothing was pending, and for look-ups the load itself makes.
bool DemandDeferredPackages();

// Whether a load is still to come.
bool DeferredPackagesPending();

}  // namespace quillon
