#pragma once

namespace platform {
class SceneObject;
class World;
}  // namespace platform

// The ratings of the main menu: the window template "RatingsWndUIE" with its row template
// "RatingRow", and the two panels built into their places of the menu, the day's leader (a tap
// opens the window) and the player's top group.
namespace menus {

void RegisterRatingsWindows(platform::World& world);
// Fill the menu's places "LeaderPanel" and "RatingPanel"; a null place builds nothing.
void BuildLeaderPanel(platform::World& world, platform::SceneObject* place);
void BuildRatingPanel(platform::World& world, platform::SceneObject* place);

}  // namespace menus
