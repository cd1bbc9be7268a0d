#pragma once

namespace platform {
class World;
}

namespace menus {

// The templates of the past matches list and of the analysis of a match.
void RegisterHistoryWindows(platform::World& world);

}  // namespace menus
