/*
 * Settles the award first and only then plays the show. OnStart adjusts the arrangement, calls
 * DefineAward, which draws, grants and puts the picture in place, and starts Reveal. Reveal hands
 * over through ShowAward to Appearance, each step timed by waits inside the routines. The routines
 * decide nothing: they read awardType, awarded_ and getButtonPosition, so all three have to be
 * final before Reveal starts.
 */
#include "profile/AwardWnd.h"

#include <stdexcept>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Settings.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "profile/Progression.h"
#include "ui/LayoutHelpers.h"
#include "ui/LayoutManager.h"
#include "ui/SpritesCollection.h"

namespace {

// Whether the screen is in the ultra-wide arrangement of the layout manager that holds the
// window: the nearest one above it. A scene with one arrangement for every shape sets all three
// to the same object, so the manager's own ratio rule decides.
bool UltraWide(const platform::SceneObject& window) {
    // A window without a parent, or with no ultra-wide layout set above it, counts as not
    // ultra-wide.
    const platform::SceneObject* parent = window.parent();
    const LayoutManager* layouts = parent ? parent->GetComponentInParent<LayoutManager>() : nullptr;
    if (!layouts || !layouts->ultraWideLayout) return false;
    if (layouts->currentLayout.Get() != layouts->ultraWideLayout.Get()) return false;
    // A distinct ultra-wide object that is current settles the question. When it is the same
    // object as the wide one, being current proves nothing and the ratio below decides.
    if (layouts->wideLayout.Get() != layouts->ultraWideLayout.Get()) return true;
    const platform::World& world = window.world();
    // The ratio is height over width, so a wider screen gives a smaller number: 2400 by 1080 gives
    // 0.45. The width is tested first to keep zero out of the division.
    return world.screenWidth > 0 &&
           static_cast<float>(world.screenHeight) / static_cast<float>(world.screenWidth) <
               LayoutManager::WIDE_RATIO;
}

// Does nothing when the object is null or carries no animator.
void PlayState(KorviObject* o, const char* state) {
    if (auto* animator = o ? o->animator() : nullptr) animator->Play(state);
}

// Grants the row of `id` of the dictionary table D as an M row, unless the player owns it.
template <typename D, typename M>
std::shared_ptr<D> Grant(std::int32_t id, std::int32_t M::*dictField) {
    // DrawId picks from 1 to the row count and the callers dereference this row at once, so the
    // dictionary's ids have to run from 1 without gaps.
    auto row = G::O->Dictionary->GetRowData<D>(id);
    DataManager& metrics = *G::O->Metrics;
    // Ownership is matched on the dictionary id, through the member pointer, not on the player's
    // own row id. That lets one template serve chips and avatars.
    const bool owned = metrics.Find<M>([&](const M& m) { return m.*dictField == id; }) != nullptr;
    if (!owned) {
        // Kept by the store until written, so a full disk does not lose the award; the key
        // keeps one grant of the item however often it is drawn before the write goes through.
        metrics.Record(std::string(M::kTableName) + " " + std::to_string(id),
                       [&metrics, id, dictField] {
                           // The row is built inside the callback, so each run of it adds a fresh
                           // one.
                           auto mine = std::make_shared<M>();
                           (*mine).*dictField = id;
                           metrics.AddRowData(mine);
                       });
    }
    // Returned for an owned item too, so a repeated draw still has a picture to show.
    return row;
}

}  // namespace

std::optional<std::int32_t> AwardWnd::DrawId(std::int32_t count, platform::Random& random) {
    if (count < 2) return std::nullopt;
    // The upper bound is exclusive, hence the plus one: five rows call Range(1, 6) and give 1 to
    // 5.
    return random.Range(1, count + 1);
}

void AwardWnd::OnStart() {
    Initialize();
    if (UltraWide(object())) {
        for (const char* name : {"Magic", "GetButtonGroup"})
            children().at(name)->object().transform.localScale = glm::vec3(0.95f);
        children().at("Magic")->rectTransform()->SetAnchoredPosition({0.0f, -10.0f});
        // The button's resting place moves up by 70, from -546 to -476. Appearance reads it later
        // as the target of the slide.
        getButtonPosition = {0.0f, -476.0f};
    }
    awarded_ = DefineAward();
    StartRoutine(Reveal());
}

bool AwardWnd::DefineAward() {
    const std::vector<float>& props = G::O->Settings->chestAwardsProps;
    if (props.empty())
        throw std::runtime_error("The chest's award probabilities (chestAwardsProps) are empty");
    platform::Random& source = random ? *random : platform::RunRandom();
    const float r = source.Range(0.0f, 1.0f);
    // Only the first entry is used, as the chip's share: with 0.7 there, a draw of 0.65 gives a
    // chip and 0.8 an avatar.
    awardType = r <= props[0] ? AwardType::Chip : AwardType::Avatar;

    DataManager& dictionary = *G::O->Dictionary;
    const bool chip = awardType == AwardType::Chip;
    const std::int32_t count =
        static_cast<std::int32_t>(chip ? dictionary.GetTableData<DictTypes::chips>().size()
                                       : dictionary.GetTableData<DictTypes::avatars>().size());
    // The same source gives the type and then the id, so the order of the two draws matters for
    // repeating a seeded run.
    const std::optional<std::int32_t> id = DrawId(count, source);
    if (!id) {
        // Nothing to draw from: the keys spent on the opening come back.
        G::O->Metrics->AddToCount("keys", G::O->Settings->keysToOpenChest);
        platform::log::Line("Chest: the ", chip ? "chips" : "avatars", " table has ", count,
                            " rows, too few to draw an award; the keys are given back");
        return false;
    }
    std::optional<std::string> picture;
    if (chip) {
        picture =
            Grant<DictTypes::chips, MetricsTypes::chips>(*id, &MetricsTypes::chips::dict_chip_id)
                ->name;
    } else {
        picture = Grant<DictTypes::avatars, MetricsTypes::avatars>(
                      *id, &MetricsTypes::avatars::dict_avatar_id)
                      ->pic;
    }
    const std::string folder =
        chip ? SpritesCatalog::Folders::chips : SpritesCatalog::Folders::avatars;
    // A row without a picture, or a sprite that does not load, leaves the view's image as it was;
    // the award is granted all the same.
    if (picture) {
        if (auto sprite = SpritesCatalog::LoadSprite(world(), folder + *picture)) {
            if (auto* image = children().at(chip ? "ChipImg" : "AvatarImg")->image())
                image->sprite = sprite;
        }
    }
    return true;
}

platform::Routine AwardWnd::Reveal() {
    co_await platform::Wait(0.3);
    // The fade runs as its own routine, so its 0.2 s pass within the 0.9 s wait below instead of
    // adding to it.
    StartRoutine(Transition::FadeIn(children().at("Magic")->canvasGroup(), 0.2f));
    if (auto* key = children().at("Key")->animator()) key->SetTrigger("Move");
    co_await platform::Wait(0.9);
    if (auto* chest = children().at("Chest")->object().GetComponent<ImageAnimation>())
        chest->Play();
    co_await platform::Wait(0.2);
    ShowAward();
}

void AwardWnd::ShowAward() {
    StartRoutine(Appearance());
}

platform::Routine AwardWnd::Appearance() {
    PlayState(children().at("LightFromChest"), "Light");
    PlayState(children().at("Shine"), "Shine");
    co_await platform::Wait(0.3);
    // Without an award both views stay as they are, but the rest of the routine still runs, so the
    // get button arrives and the window can be closed.
    if (awarded_) {
        KorviObject* award = children().at("Award");
        award->object().SetActive(true);
        const bool chip = awardType == AwardType::Chip;
        children().at(chip ? "Chip" : "Avatar")->object().SetActive(true);
        PlayState(award, "AwardAppearance");
    }
    co_await platform::Wait(0.2);
    // The mask stays on for the first 0.2 s of the award's animation and is lifted here for the
    // rest of it.
    KorviObject* mask = children().at("ChestMask");
    if (auto* m = mask->mask()) m->SetEnabled(false);
    if (auto* image = mask->image()) image->SetEnabled(false);
    PlayState(children().at("Rays"), "RaysShow");
    children().at("Sparks")->object().SetActive(true);
    PlayState(children().at("SparksRight"), "SparksRightRotate");
    PlayState(children().at("SparksLeft"), "SparksLeftRotate");
    KorviObject* get = children().at("GetButtonGroup");
    // The slide and the fade are separate routines of equal length, so the button moves and
    // appears together.
    StartRoutine(Transition::MoveRect(get->rectTransform(), getButtonPosition, 0.2f));
    if (auto* group = get->canvasGroup()) StartRoutine(Transition::FadeIn(group, 0.2f));
}
