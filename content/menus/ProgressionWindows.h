#pragma once

namespace platform {
class SceneObject;
class World;
}  // namespace platform

// The progression's part of the main menu: the profile, wins and chest panels built into their
// places, the "View" the chest's award window and the nickname window open under, and the
// window templates "NewLevelWndUIE", "AwardWindowUIE", "TaskWindowUIE" and "ChangeNickWndUIE"
// with the avatar item "ChangeNickAvatarItem".
namespace menus {

void RegisterProgressionWindows(platform::World& world);
void BuildProfilePanel(platform::World& world, platform::SceneObject* place);
void BuildWinsPanel(platform::World& world, platform::SceneObject* place);
void BuildChest(platform::World& world, platform::SceneObject* place);
// A full-screen object over the menu's arrangement.
void BuildWindowsView(platform::World& world, platform::SceneObject* canvas);

}  // namespace menus
