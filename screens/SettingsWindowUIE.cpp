/*
 * Shows the player's stored settings and writes each change back as its button is pressed.
 * Start-up fills the icons, switches and labels from G::O->Metrics; afterwards a handler typically
 * computes the new value, stores it, refreshes its label and plays the click. Sound, music and
 * volume changes are also passed straight to the audio manager. The kSwitches table serves both
 * directions, setting the switches at start and storing them when turned. Checker sets are chosen
 * in a separate window that reports back through an event.
 */
#include "screens/SettingsWindowUIE.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "app/onGlobalsLoaded.h"
#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/Language.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "engine/rules/OpponentKind.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ChipSets.h"
#include "screens/ChipsWindowUIE.h"
#include "screens/DiceStatsWindowUIE.h"
#include "screens/LanguageChoice.h"
#include "ui/ButtonUIE.h"
#include "ui/SettingSwitcherUIE.h"
#include "ui/SpritesCollection.h"
#include "ui/UISound.h"
#include "ui/WindowFactory.h"
#include "util/Utils.h"

namespace {

// Both variables hold the id of an owned-set record, not of the set itself. DictOfOwned translates
// one into the other, and mixing them up would show or compare the wrong set.
constexpr const char* kUserChip = "user_chip_id";
constexpr const char* kOpponentChip = "opponent_chip_id";

// Checks nothing itself, so callers must have tested G::O and Metrics first.
std::int32_t NumberOf(const char* name) {
    return static_cast<std::int32_t>(G::O->Metrics->GetVariable(name).number);
}

glm::vec4 Colour(const char* hex) {
    return Korvi::Utils::ColorHexToRGB(hex);
}

// A switch, its variable, the section whose "SettingName" label shows its state, and what else
// turning it changes.
struct SwitchBinding {
    // The switch object's name; OnSwitchSetting finds the binding by comparing against it, so it
    // has to be unique in the table.
    const char* switcher;
    // Holds onValue when the switch is on and 1 - onValue when it is off. Sound on stores 0 in
    // sound_off and sound off stores 1; for confirm_turn_end, on stores 1 and off stores 0.
    const char* variable;
    const char* section;
    // The stored number of the switch turned on: 0 for the "..._off" variables.
    std::int32_t onValue = 0;
};
constexpr SwitchBinding kSwitches[] = {
    {"HintSwitcher", "moves_hint_off", "MiddleSection"},
    {"SoundSwitcher", "sound_off", "SoundSetting"},
    {"MusicSwitcher", "music_off", "MusicSetting"},
    {"ConfirmSwitcher", "confirm_turn_end", "ConfirmSetting", 1},
    {"PointNumbersSwitcher", "point_numbers_off", "PointNumbersSetting"},
};

// The order here is the order in which OnSpeedStep walks through the speeds.
constexpr std::int32_t kSpeeds[] = {1, 2, 4};

}  // namespace

// The Show methods after the block make their own checks, so they can run even when the store or
// the dictionary is missing.
void SettingsWindowUIE::OnStart() {
    activeFontColor = Colour("#EAD4B2");
    inactiveFontColor = Colour("#6D6459");
    if (G::O && G::O->Metrics && G::O->Dictionary) {
        DataManager& metrics = *G::O->Metrics;
        const KorviChildren& map = children();
        // The player's variable holds an owned-set record; its set is that record's.
        ShowChipIcon("PlayerChipIcon", nullptr,
                     chipsets::DictOfOwned(metrics, NumberOf(kUserChip)).value_or(0));
        // The counter compares the number of owned-set records with the number of sets in the
        // dictionary, such as 3/12.
        const auto owned = metrics.GetTableData<MetricsTypes::chips>().size();
        const auto all = G::O->Dictionary->GetTableData<DictTypes::chips>().size();
        if (auto* counter = map.at("PlayerChipsCounter")->textMesh()) {
            counter->text =
                "<color=#FFA302>" + std::to_string(owned) + "</color>/" + std::to_string(all);
        }
        // The opponent's holds an owned-set record too; the first two records, the ones every
        // player has, coincide with their sets.
        const std::int32_t opponent = NumberOf(kOpponentChip);
        ShowChipIcon("OpponentChipIcon", nullptr,
                     chipsets::DictOfOwned(metrics, opponent).value_or(opponent));
        SetAutorollButtonState(NumberOf("autoroll_off") == 0);
        for (const SwitchBinding& b : kSwitches) {
            // A switch that the layout does not have is passed over.
            if (!map.ContainsKey(b.switcher)) continue;
            auto* sw = map.at(b.switcher)->object().GetComponent<SettingSwitcherUIE>();
            const bool on = NumberOf(b.variable) == b.onValue;
            // Flipped only when it disagrees with the store. With sound_off at 1, on is false, so
            // a switch that starts active is flipped once and an inactive one is left alone.
            if (sw && sw->IsStateActive() != on) sw->SwitchState();
        }
    }
    ShowLanguage();
    ShowSpeed();
    ShowOpponent();
    ShowVolumes();
    Initialize();
}

void SettingsWindowUIE::ShowChipIcon(const char* iconName, platform::SceneObject* under,
                                     std::int32_t dictId) {
    // With a parent given, the icon is looked for under it, as for a pressed button; otherwise it
    // comes from the window's own children by name.
    platform::SceneObject* icon =
        under ? GetChild(iconName, under) : &children().at(iconName)->object();
    auto* image = icon ? icon->GetComponent<platform::ui::Image>() : nullptr;
    if (!image || !G::O || !G::O->Dictionary) return;
    const std::optional<std::string> path = chipsets::SpritePathOf(*G::O->Dictionary, dictId);
    image->sprite = path ? SpritesCatalog::LoadSprite(world(), *path) : nullptr;
    // A set without a picture shows an empty place rather than a white square.
    image->color.a = image->sprite ? 1.0f : 0.0f;
}

// The variable's name tells the chips window which side is being chosen for. The name and the
// handler are both set before Open, so the window has them from the start.
void SettingsWindowUIE::OpenChipsWindow(ButtonUIE* button, const char* variable) {
    auto* window = CreateWindowUnderCanvas<ChipsWindowUIE>(world(), "ChipsWindowUIE");
    if (!window) return;
    chipsWindow_ = window;
    window->chipSettingName = variable;
    // The chips window may report a change after this window or the pressed button is gone, so the
    // handler keeps ObjectRefs instead of plain pointers.
    platform::ObjectRef<SettingsWindowUIE> self(this);
    platform::ObjectRef<platform::SceneObject> pressed(button ? &button->object() : nullptr);
    // Compared as text, because comparing the pointers would not compare the names. The handler
    // then needs only this flag and not the pointer.
    const bool forPlayer = std::string(variable) == kUserChip;
    window->EventChipChanged.Add([self, pressed, forPlayer](std::int32_t dictId) {
        if (!self || !G::O || !G::O->Metrics) return;
        SettingsWindowUIE* settings = self.Get();
        // For the opponent this handler only redraws the icon; the clash rule below is applied
        // when the player's own set changes.
        if (!forPlayer) {
            settings->ShowChipIcon("OpponentChipIcon", pressed.Get(), dictId);
            return;
        }
        settings->ShowChipIcon("PlayerChipIcon", pressed.Get(), dictId);
        DataManager& metrics = *G::O->Metrics;
        // This is a record id while dictId is a set, hence the translation before they are
        // compared. If the opponent plays set 2 and the player picks 2, the opponent gets 1; if
        // both would play 5, it gets 2.
        std::int32_t opponent = NumberOf(kOpponentChip);
        // The two sides never play the same set: a clash gives the opponent the other of the
        // two sets every player owns.
        if (chipsets::DictOfOwned(metrics, opponent) == dictId) opponent = dictId == 2 ? 1 : 2;
        settings->ShowChipIcon("OpponentChipIcon", nullptr,
                               chipsets::DictOfOwned(metrics, opponent).value_or(opponent));
        // Written even when there was no clash, in which case the same value is stored again.
        metrics.SetVariable(kOpponentChip, opponent);
    });
    window->Open();
}

void SettingsWindowUIE::OnUserChipButtonPress(ButtonUIE* button) {
    OpenChipsWindow(button, kUserChip);
}

void SettingsWindowUIE::OnOpponentChipButtonPress(ButtonUIE* button) {
    OpenChipsWindow(button, kOpponentChip);
}

// The variable says "off", so its sense is reversed: a nonzero value means automatic throwing is
// off now and this press turns it on by storing 0.
void SettingsWindowUIE::OnAutorollButtonPress(ButtonUIE*) {
    if (!G::O || !G::O->Metrics) return;
    if (NumberOf("autoroll_off") != 0) {
        SetAutorollButtonState(true);
        G::O->Metrics->SetVariable("autoroll_off", std::int32_t{0});
    } else {
        SetAutorollButtonState(false);
        G::O->Metrics->SetVariable("autoroll_off", std::int32_t{1});
    }
}

// Changes only the look of the button and stores nothing, so start-up can use it to show the
// stored state. Each part is optional and is skipped when the layout lacks it.
void SettingsWindowUIE::SetAutorollButtonState(bool isActive) {
    platform::SceneObject* button = &children().at("AutorollButton")->object();
    // The strike over the icon is the "off" look.
    if (platform::SceneObject* strike = GetChild("Autobreak", button)) {
        if (auto* effect = strike->GetComponent<platform::ui::Image>())
            effect->SetEnabled(!isActive);
    }
    if (platform::SceneObject* icon = GetChild("SettingIconActive", button))
        icon->SetActive(isActive);
    if (platform::SceneObject* mark = GetChild("SettingCheckmark", button))
        mark->SetActive(isActive);
    if (platform::SceneObject* name = GetChild("SettingName", button)) {
        if (auto* text = name->GetComponent<platform::ui::Text>())
            text->color = Colour(isActive ? "#FBF1D3" : "#6F685B");
    }
}

// Takes the switch's state as already turned and stores that. A switch with no entry in the table
// changes nothing but still plays the click.
void SettingsWindowUIE::OnSwitchSetting(SettingSwitcherUIE* switcher) {
    const SwitchBinding* binding = nullptr;
    if (switcher) {
        for (const SwitchBinding& b : kSwitches) {
            if (switcher->object().name() == b.switcher) binding = &b;
        }
    }
    if (binding && G::O && G::O->Metrics) {
        const bool on = switcher->IsStateActive();
        platform::SceneObject* section = &children().at(binding->section)->object();
        if (platform::SceneObject* label = GetChild("SettingName", section)) {
            if (auto* text = label->GetComponent<platform::ui::Text>())
                // Readable either way: the switch itself shows off and on.
                text->color = activeFontColor;
        }
        // Takes the other of 0 and 1 when off: 1 - 0 = 1 for an "_off" variable, 1 - 1 = 0 for
        // confirm_turn_end.
        const std::int32_t stored = on ? binding->onValue : 1 - binding->onValue;
        G::O->Metrics->SetVariable(binding->variable, stored);
        // The audio manager is told directly so that the change is heard at once. It gets the
        // switch's state, not the stored number, which is the reverse of it.
        if (SimpleAudioManager* audio = G::O->SimpleAudioManager.Get()) {
            if (std::string(binding->variable) == "sound_off") audio->SetAudioOnOff(on);
            if (std::string(binding->variable) == "music_off") audio->SetMusicOnOff(on);
        }
    }
    PlayUISound(world(), "button-press");
}

void SettingsWindowUIE::ShowSpeed() {
    const KorviChildren& map = children();
    if (!map.ContainsKey("SpeedValue") || !G::O || !G::O->Metrics) return;
    std::int32_t speed = NumberOf("game_speed");
    // A stored value outside the three speeds is shown as 1, in line with OnSpeedStep, which
    // starts from the first entry in that case.
    if (speed != 2 && speed != 4) speed = 1;
    if (auto* text = map.at("SpeedValue")->textMesh()) text->text = std::to_string(speed) + "×";
}

void SettingsWindowUIE::OnSpeedStep(std::int32_t step) {
    if (!G::O || !G::O->Metrics) return;
    std::int32_t speed = NumberOf("game_speed");
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(kSpeeds); ++i) {
        if (kSpeeds[i] == speed) at = i;
    }
    const auto n = static_cast<std::int32_t>(std::size(kSpeeds));
    // Adding n before the second remainder keeps the index from going negative. From 1× (index 0),
    // step -1 gives (-1 + 3) % 3 = 2, which is 4×; from 4×, step +1 gives 3 % 3 = 0, back to 1×.
    const auto next =
        static_cast<std::size_t>(((static_cast<std::int32_t>(at) + step) % n + n) % n);
    G::O->Metrics->SetVariable("game_speed", kSpeeds[next]);
    ShowSpeed();
    PlayUISound(world(), "button-press");
}

// The opponent is worked out from two variables together, and OnOpponentStep reads the same pair,
// so the label and the next step start from the same opponent.
void SettingsWindowUIE::ShowOpponent() {
    const KorviChildren& map = children();
    if (!map.ContainsKey("OpponentValue") || !G::O || !G::O->Metrics) return;
    const rules::OpponentText shown = rules::opponentText(
        rules::storedOpponent(NumberOf("opponent_level"), NumberOf("opponent_strong")));
    if (auto* text = map.at("OpponentValue")->textMesh())
        text->text = Localized(shown.key, shown.english);
}

void SettingsWindowUIE::OnOpponentStep(std::int32_t step) {
    if (!G::O || !G::O->Metrics) return;
    // Standard, then the levels from the weakest, round in either direction.
    const std::int32_t n = rules::kOpponentLevels + 1;
    const std::int32_t now = rules::opponentLevel(
        rules::storedOpponent(NumberOf("opponent_level"), NumberOf("opponent_strong")));
    // Only the sign of step counts, and zero moves forward. From 0 a step back gives (-1 + n) % n
    // = n - 1, the last level, and a step forward from there returns to 0.
    const std::int32_t next = ((now + (step < 0 ? -1 : 1)) % n + n) % n;
    G::O->Metrics->SetVariable("opponent_level", next);
    // The old flag would otherwise bring its level back once Standard is chosen.
    G::O->Metrics->SetVariable("opponent_strong", std::int32_t{0});
    ShowOpponent();
    PlayUISound(world(), "button-press");
}

void SettingsWindowUIE::ShowVolumes() {
    if (!G::O || !G::O->Metrics) return;
    const KorviChildren& map = children();
    // The last arguments, 10 for sound and 5 for music, have to agree with those in OnVolumeStep,
    // or the label and the step could start from different volumes.
    const std::pair<const char*, float> volumes[] = {
        {"SoundVolumeValue", StoredVolume(*G::O->Metrics, "sound_volume", 10)},
        {"MusicVolumeValue", StoredVolume(*G::O->Metrics, "music_volume", 5)}};
    for (const auto& [name, tenths] : volumes) {
        if (!map.ContainsKey(name)) continue;
        // Tenths become percent, so 7 is shown as "70 %".
        if (auto* text = map.at(name)->textMesh())
            text->text = std::to_string(static_cast<int>(tenths) * 10) + " %";
    }
}

void SettingsWindowUIE::OnVolumeStep(bool music, std::int32_t step) {
    if (!G::O || !G::O->Metrics) return;
    DataManager& metrics = *G::O->Metrics;
    const char* name = music ? "music_volume" : "sound_volume";
    // Clamped rather than wrapped: a step up from 10 stays at 10 and a step down from 1 stays at
    // 1. Zero cannot be reached here, so silence is left to the sound and music switches.
    const auto tenths = std::clamp(
        static_cast<std::int32_t>(StoredVolume(metrics, name, music ? 5 : 10)) + step, 1, 10);
    metrics.SetVariable(name, tenths);
    if (SimpleAudioManager* audio = G::O->SimpleAudioManager.Get()) {
        // Both volumes are passed together, read back after the new one is stored and scaled from
        // tenths to a fraction, so 7 becomes 0.7.
        audio->SetVolumes(StoredVolume(metrics, "sound_volume", 10) / 10.0f,
                          StoredVolume(metrics, "music_volume", 5) / 10.0f);
    }
    ShowVolumes();
    PlayUISound(world(), "button-press");
}

void SettingsWindowUIE::OnDiceStatsButtonPress() {
    if (auto* window = CreateWindowUnderCanvas<DiceStatsWindowUIE>(world(), "DiceStatsWindowUIE"))
        window->Open();
}

void SettingsWindowUIE::ShowLanguage() {
    const KorviChildren& map = children();
    if (!map.ContainsKey("LanguageValue")) return;
    auto* text = map.at("LanguageValue")->textMesh();
    if (!text || !G::O || !G::O->L10n) return;
    text->text = std::string(LanguageEndonym(G::O->L10n->lang()));
}

void SettingsWindowUIE::OnLanguageStep(std::int32_t step) {
    if (!G::O || !G::O->L10n) return;
    LocalizationManager& l10n = *G::O->L10n;
    // A copy, so the search and the index below work on a list that stays the same for the whole
    // step.
    std::vector<Language> languages = l10n.supportedLanguages;
    if (languages.empty()) return;
    auto it = std::find(languages.begin(), languages.end(), l10n.lang());
    const auto n = static_cast<std::int32_t>(languages.size());
    // When the current language is not in the list, stepping starts from the first entry.
    const std::int32_t at =
        it == languages.end() ? 0 : static_cast<std::int32_t>(it - languages.begin());
    // Wraps in both directions: with 3 languages, step -1 from index 0 gives (-1 + 3) % 3 = 2, the
    // last one.
    const Language next = languages[static_cast<std::size_t>(((at + step) % n + n) % n)];
    PlayUISound(world(), "button-press");
    // With a single language the step lands on the current one, and the menu is not built again
    // for nothing.
    if (next == l10n.lang()) return;
    ChooseInterfaceLanguage(world(), next);
    ShowLanguage();
}
