/*
 * Decides which event classes stay out of the trace on the listed developer devices.
 */
#include "events/EventsServer.h"

bool EventsServer::TraceSuppressed(const std::string& className) const {
    if (className != "WaypointEvent" && className != "RouteEvent") return false;
    return std::find(developerDeviceIds.begin(), developerDeviceIds.end(), deviceId) !=
           developerDeviceIds.end();
}
