// The small script objects an action's information hands out: the package-defined events of
// an action, one event script with its parameters, and a package's options object. Each
// answers its own few lower-case member names and refuses what it does not offer.
#pragma once

#include <memory>

namespace quillon {

class IDispatch;
class IKWActionScript;
class IKWCustomActionEvents;
class IKWCustomOptionsObject;

// "count", "actionevents"(index) from the first package-defined event, "actioneventsbyname"(name)
// among all events.
std::shared_ptr<IDispatch> NewCustomActionEventsWrapper(std::shared_ptr<IKWCustomActionEvents> events);
// "eventname", "parametercount", "parameternames"(index), "parametervalues"(name), which a put
// sets.
std::shared_ptr<IDispatch> NewCustomScriptEventWrapper(std::shared_ptr<IKWActionScript> script);
// "category", "name", "properties".
std::shared_ptr<IDispatch> NewCustomOptionsObjectWrapper(std::shared_ptr<IKWCustomOptionsObject> options);

}  // namespace quillon
