/*
 * Shows the player's avatar, nickname and level from the local store, and fills in an avatar or a
 * nickname where the store has none yet. The three Update methods run at start and again when the
 * window opened by OnPanelPressed closes, so a choice made there reaches the panel through the
 * store and not through the window.
 */
#include "profile/NicknamePanelUIE.h"

#include <cstdio>
#include <memory>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerId.h"
#include "profile/Progression.h"
#include "ui/SpritesCollection.h"
#include "ui/WindowUIE.h"

void NicknamePanelUIE::OnStart() {
    UpdateAvatar();
    UpdateNickname();
    UpdateLevel();
}

std::string NicknamePanelUIE::DefaultNickname(std::int32_t id) {
    return "Player_" + std::to_string(id);
}

bool NicknamePanelUIE::IsDefaultNickname(std::string_view name) {
    constexpr std::string_view prefix = "Player_";
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return false;
    // The digits may also be those of a float's general format, so Player_1E+07 counts as a
    // default name just as Player_42 does, while Player_Anna does not.
    return name.find_first_not_of("0123456789.eE+-", prefix.size()) == std::string_view::npos;
}

void NicknamePanelUIE::UpdateAvatar() {
    DataManager& metrics = *G::O->Metrics;
    DataVariable var = metrics.GetVariable("current_avatar_id");
    // The variable names a row of the player's own avatars, and that row names the dictionary's
    // picture. At 0 it becomes 1 and a row for the starting avatar is added; the lookup below
    // relies on that row having id 1.
    if (var.number == 0.0f) {
        var.number = 1.0f;
        metrics.SetVariable(var);
        auto starting = std::make_shared<MetricsTypes::avatars>();
        starting->dict_avatar_id = kStartingAvatar;
        metrics.AddRowData(starting);
    }
    const auto owned =
        metrics.GetRowData<MetricsTypes::avatars>(static_cast<std::int32_t>(var.number));
    const auto picture = G::O->Dictionary->GetRowData<DictTypes::avatars>(owned->dict_avatar_id);
    if (!picture->pic) return;
    if (auto sprite = SpritesCatalog::LoadSprite(
            world(), std::string(SpritesCatalog::Folders::avatars) + *picture->pic)) {
        if (auto* image = GetChild<platform::ui::Image>("AvatarImage")) image->sprite = sprite;
    }
}

void NicknamePanelUIE::UpdateNickname() {
    DataManager& metrics = *G::O->Metrics;
    DataVariable var = metrics.GetVariable("username");
    // Only a text that is present and empty gets the default name; an absent one is shown as blank
    // and not stored.
    if (var.text && var.text->empty()) {
        var.text = DefaultNickname(player_id::Stored(metrics));
        metrics.SetVariable(var);
    }
    GetChild<platform::ui::Text>("NicknameText")->text = var.text.value_or("");
}

void NicknamePanelUIE::UpdateLevel() {
    GetChild<platform::ui::Text>("LevelText")->text =
        std::to_string(progression::Number(*G::O->Metrics, "level"));
}

void NicknamePanelUIE::OnPanelPressed() {
    platform::SceneObject* view = world().Find("View");
    if (!view || !world().HasTemplate("ChangeNickWndUIE")) {
        platform::log::Line("No window \"ChangeNickWndUIE\" under \"View\" in this scene");
        return;
    }
    auto* window = world().Instantiate("ChangeNickWndUIE", view)->GetComponent<WindowUIE>();
    if (!window) return;
    // The listener is added before Open, so no close can go unheard.
    window->AddCloseListener([ref = platform::ObjectRef<NicknamePanelUIE>(this)](WindowUIE* wnd) {
        if (ref) ref->OnChangeNickWndClose(wnd);
    });
    window->Open();
}

void NicknamePanelUIE::OnChangeNickWndClose(WindowUIE*) {
    UpdateAvatar();
    UpdateNickname();
    UpdateLevel();
}
