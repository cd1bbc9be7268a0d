/*
 * Builds the two scenes of the application's shell. RegisterScenes stores a builder for each. The
 * globals builder puts the managers on one object, configures them from the options, picks the
 * scene to load next and finally publishes the managers through Global. The loading builder makes
 * a backdrop, two labels and a bar, and adds a RendererWarmer. The two scenes meet at run time:
 * the scene loader's hold callback polls the warmers found in the world, while the warmer's
 * condition reads the loader through G::O to learn which scene is coming.
 */
#include "content/shell/ShellScenes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Localizator.h"
#include "app/SceneLoader.h"
#include "app/Settings.h"
#include "app/StartupComponents.h"
#include "app/Variables.h"
#include "app/onGlobalsLoaded.h"
#include "audio/SimpleAudioManager.h"
#include "content/shell/LoadingProgressBar.h"
#include "content/shell/RendererWarmer.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "events/EventsServer.h"
#include "events/PlayerEventHost.h"
#include "events/TestEventHost.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/net/HttpSystem.h"
#include "platform/sql/Connection.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/HTTPClient.h"
#include "profile/PlayerData.h"

namespace shell {
namespace {

constexpr const char* kEffects[] = {"button-press", "click", "dice", "boom"};
constexpr const char* kMusic[] = {"music-1", "music-2", "music-3"};
// Seconds the full bar stays on screen once the new scene is active: a few frames, so that the
// new scene's first picture is drawn unseen; any longer only keeps the player waiting (0.4 s
// was two fifths of the start-up to the menu).
constexpr float kLoadingSceneHideDelay = 0.1f;

// Device languages shown in another language while their own texts are missing.
std::vector<LangSubstitute> Substitutes(const std::vector<Language>& supported) {
    const std::vector<LangSubstitute> wished = {
        {"Ukrainian reads Russian", Language::Ukrainian, Language::Russian},
        {"Belarusian reads Russian", Language::Belarusian, Language::Russian},
    };
    auto has = [&](Language l) {
        return std::find(supported.begin(), supported.end(), l) != supported.end();
    };
    std::vector<LangSubstitute> substitutes;
    for (const LangSubstitute& s : wished) {
        // A pair counts only while its first language is missing and its second is present. With
        // English and Russian supported both pairs apply; once Ukrainian is supported too, only
        // the Belarusian one is left.
        if (!has(s.invalidLanguage) && has(s.validLanguage)) substitutes.push_back(s);
    }
    return substitutes;
}

void BuildGlobals(platform::World& world, const ShellOptions& options) {
    platform::SceneObject* managers = world.CreateObject(kManagersObject);
    Global* global = managers->AddComponent<Global>();
    managers->AddComponent<DoNotDestroy>();
    managers->AddComponent<LockRemover>();

    auto* settings = managers->AddComponent<::Settings>();
    settings->chestAwardsProps = {0.5f};
    settings->developerPanel = options.developerPanel;
    settings->siteLink = options.siteLink;
    settings->mailLink = options.mailLink;
    settings->policyLink = options.policyLink;
    auto* variables = managers->AddComponent<::Variables>();

    // The data stores open, check and migrate their databases at creation.
    auto* dictionary = managers->AddComponent<DataManager>();
    // The dictionary and the localization store work from the shipped folder, while the metrics
    // store uses the player's own, so what belongs to the player stays out of the shipped data.
    ConfigureDictionaryStore(*dictionary, options.shippedDataDir);
    auto* metrics = managers->AddComponent<DataManager>();
    ConfigureMetricsStore(*metrics, options.playerDataDir);
    auto* l10nStore = managers->AddComponent<DataManager>();
    ConfigureLocalizationStore(*l10nStore, options.shippedDataDir);

    auto* l10n = managers->AddComponent<LocalizationManager>();
    l10n->defaultLanguage = Language::English;
    l10n->supportedLanguages = ShippedLanguages(options.shippedDataDir);
    l10n->invalidLanguages = Substitutes(l10n->supportedLanguages);
    // A language given in the options wins outright: the stored choice is then not consulted. The
    // value is copied into the callback, which therefore does not depend on the options staying
    // alive.
    if (options.language) {
        const Language chosen = *options.language;
        l10n->deviceLanguage = [chosen] { return chosen; };
    } else {
        // The player's own choice in the settings, else the device's language.
        l10n->deviceLanguage = [metrics] {
            // Read at each call, not when the scene is built, so a choice stored later is seen by
            // the next call. An absent, empty or unrecognised name falls through to the device's
            // language.
            const std::optional<std::string> stored = metrics->GetVariable("language").text;
            if (stored && !stored->empty()) {
                if (auto chosen = LanguageFromName(*stored)) return *chosen;
            }
            return DeviceLanguage();
        };
    }

    auto* events = managers->AddComponent<::EventsServer>();
    // Without a device service the events server keeps its default device id.
    if (auto* device = world.GetService<platform::device::Device>()) {
        events->deviceId = device->DeviceId();
    }
    managers->AddComponent<PlayerEventHost>()->invoker = "the profile's server sync";
    managers->AddComponent<TestEventHost>()->invoker = "nothing: a test event";

    auto* loader = managers->AddComponent<::SceneLoader>();
    loader->loadingSceneName = kLoadingScene;
    loader->delayBeforHideLoadingScene = kLoadingSceneHideDelay;
    // The new scene's first frames would compile what the warming has not.
    loader->holdLoadingScene = [&world] {
        // One busy warmer is enough to hold the screen. Once the loading scene and its warmer are
        // gone nothing is found, and the answer is false. The callback keeps a reference to the
        // world, which must outlive the loader.
        for (const RendererWarmer* w : world.FindComponents<RendererWarmer>())
            if (w->Busy()) return true;
        return false;
    };

    managers->AddComponent<platform::audio::AudioSource>();
    auto* audio = managers->AddComponent<::SimpleAudioManager>();
    auto& sound = platform::audio::AudioSystem::Of(world);
    const auto soundDir = options.shippedDataDir / "sounds";
    for (const char* name : kEffects) {
        audio->audioClips.push_back(sound.LoadClip(name, soundDir / (std::string(name) + ".wav")));
    }
    for (const char* name : kMusic) {
        audio->musicTracks.push_back(
            sound.LoadClip(name, soundDir / (std::string(name) + ".wav"), true));
    }
    // Clips that came back null are removed, so users of the lists need no null check. The
    // remaining ones move up: without "music-2", "music-3" sits at index 1, so positions in these
    // lists do not stand for fixed tracks.
    std::erase(audio->audioClips, nullptr);
    std::erase(audio->musicTracks, nullptr);
    audio->audioSilencedForRun = options.noSound;
    audio->musicSilencedForRun = options.noMusic;

    auto* start = managers->AddComponent<onGlobalsLoaded>();
    // Slots 1 to 3 belong to SceneIndex::Scene1 to Scene3 chosen below; keep the two in step. A
    // slot is filled even when its scene is not registered, so the choice below checks HasScene
    // first.
    start->scenesIndexes[1] = kMainMenuScene;
    start->scenesIndexes[2] = kGameScene;
    start->scenesIndexes[3] = options.interimScene;
    // Starting in the game skips the menu only if the game scene exists. With both scenes
    // registered and startInGame set, Scene2 is chosen; with the menu alone, startInGame has no
    // effect and Scene1 is chosen. When no branch matches, nextSceneIndex keeps its default.
    if (world.HasScene(kMainMenuScene) && !(options.startInGame && world.HasScene(kGameScene))) {
        start->nextSceneIndex = SceneIndex::Scene1;
    } else if (world.HasScene(kGameScene)) {
        start->nextSceneIndex = SceneIndex::Scene2;
    } else if (!options.interimScene.empty() && world.HasScene(options.interimScene)) {
        start->nextSceneIndex = SceneIndex::Scene3;
    }
    managers->AddComponent<InitialMetrics>();

    // The profile syncs with the server once per start, from its first frame.
    auto* http = managers->AddComponent<::HTTPClient>();
    if (options.serverUrl) http->host = *options.serverUrl;
    // Set in both cases, so a run with a server URL explicitly leaves the offline state; without
    // one the client's host also stays at its default.
    platform::net::HttpSystem::Of(world).SetOffline(!options.serverUrl);
    auto* player = managers->AddComponent<::PlayerData>();

    // Filled last, when all the components exist; until then these pointers are not set by this
    // builder. The dictionary and the metrics share the type DataManager, so a lookup by type
    // alone could not tell them apart, but these named pointers do.
    global->Settings = settings;
    global->Variables = variables;
    global->Dictionary = dictionary;
    global->Metrics = metrics;
    global->L10n = l10n;
    global->EventsServer = events;
    global->SceneLoader = loader;
    global->SimpleAudioManager = audio;
    global->PlayerData = player;
    global->HTTPClient = http;
}

platform::SceneObject* UIObject(platform::World& world, const char* name,
                                platform::SceneObject* parent) {
    // The RectTransform is added here because the callers fetch it at once and use it without a
    // null check.
    platform::SceneObject* o = world.CreateObject(name, parent);
    o->AddComponent<platform::ui::RectTransform>();
    return o;
}

platform::ui::Text* Label(platform::World& world, const char* name, platform::SceneObject* parent,
                          const char* key, float fontSize, glm::vec2 anchor, glm::vec2 size) {
    platform::SceneObject* o = UIObject(world, name, parent);
    o->GetComponent<platform::ui::RectTransform>()->Place(anchor, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    auto* text = o->AddComponent<platform::ui::Text>();
    text->fontSize = fontSize;
    text->alignment = platform::ui::TextAlignment::Center;
    text->color = {0.96f, 0.92f, 0.82f, 1.0f};
    // The label gets no string here, only a key for the SimpleLocalization beside the text.
    o->AddComponent<SimpleLocalization>()->GenericKey = key;
    return text;
}

// A full-screen backdrop with the game's title and a bar that fills as the next scene loads.
void BuildLoadingScene(platform::World& world,
                       const std::vector<std::function<bool(platform::World&)>>& preparations) {
    platform::SceneObject* root = world.CreateObject("LoadingCanvas");
    root->AddComponent<platform::ui::RectTransform>();
    auto* canvas = root->AddComponent<platform::ui::Canvas>();
    // Over every interface of the scenes it hides.
    canvas->sortingOrder = 1000;
    root->AddComponent<UIController>();
    root->AddComponent<LoadingSceneAgent>();
    auto* warmer = root->AddComponent<RendererWarmer>();
    // The warmer gets its own copy, since it erases finished entries from its list. Each new
    // loading scene therefore starts with the full list again, and a preparation must cope with
    // being called after it has already finished.
    warmer->preparations = preparations;
    // The menus are all interface: the start-up reaches them without the 3D shaders' compiles
    // and the board's looks, which the loading screen before a match does instead.
    warmer->wanted = [](platform::World&) {
        // Evaluated every frame. A missing Global or loader counts as wanted, so the work is
        // skipped only when the main menu is known to be next: "MainMenu" gives false,
        // "SinglePlayer" gives true.
        return !(G::O && G::O->SceneLoader && G::O->SceneLoader->nextSceneName == kMainMenuScene);
    };

    platform::SceneObject* backdrop = UIObject(world, "Backdrop", root);
    backdrop->GetComponent<platform::ui::RectTransform>()->Stretch();
    // Full alpha, so that nothing of the scene being built shows through.
    backdrop->AddComponent<platform::ui::Image>()->color = {0.16f, 0.10f, 0.06f, 1.0f};

    Label(world, "Title", root, "game_title", 140.0f, {0.5f, 0.62f}, {1800.0f, 220.0f});
    Label(world, "LoadingLabel", root, "loading", 48.0f, {0.5f, 0.36f}, {1200.0f, 80.0f});

    platform::SceneObject* bar = UIObject(world, "ProgressBar", root);
    bar->GetComponent<platform::ui::RectTransform>()->Place({0.5f, 0.28f}, {0.5f, 0.5f},
                                                            {0.0f, 0.0f}, {1200.0f, 28.0f});
    bar->AddComponent<platform::ui::Image>()->color = {0.32f, 0.22f, 0.14f, 1.0f};
    platform::SceneObject* fill = UIObject(world, "Fill", bar);
    auto* fillRect = fill->GetComponent<platform::ui::RectTransform>();
    // The pivot is on the left edge, which keeps that edge in place as the bar grows to the right.
    fillRect->SetPivot({0.0f, 0.5f});
    fill->AddComponent<platform::ui::Image>()->color = {0.86f, 0.66f, 0.30f, 1.0f};
    bar->AddComponent<LoadingProgressBar>()->fill = fillRect;
}

}  // namespace

std::vector<Language> ShippedLanguages(const std::filesystem::path& shippedDataDir) {
    const auto file = shippedDataDir / kLocalizationDatabaseFile;
    try {
        // A file that cannot be opened or a query that fails throws, and the handler below
        // discards the rows read so far, so a partly read table never decides which languages
        // count as filled.
        platform::sql::Connection db(file, platform::sql::OpenMode::ReadOnly);
        std::vector<std::shared_ptr<L10nTypes::Generic>> generic;
        for (auto& row : db.Query<L10nTypes::Generic>("SELECT * FROM Generic"))
            generic.push_back(std::make_shared<L10nTypes::Generic>(std::move(row)));
        std::vector<std::shared_ptr<L10nTypes::Quests>> quests;
        for (auto& row : db.Query<L10nTypes::Quests>("SELECT * FROM Quests"))
            quests.push_back(std::make_shared<L10nTypes::Quests>(std::move(row)));
        return FilledLanguages(generic, quests);
    } catch (const std::exception& e) {
        platform::log::Line("Localization: cannot read the languages of ", file.string(), " (",
                            e.what(), "); only the default language is used");
        // With an empty list Substitutes yields no pairs either, since none of their target
        // languages is supported, and English remains as the default.
        return {};
    }
}

void RegisterScenes(platform::World& world, const ShellOptions& options) {
    // The builders run later than this call, so they hold copies: the whole options for the
    // globals, only the preparations for the loading scene. Changing the caller's options
    // afterwards has no effect on either.
    world.RegisterScene(kGlobalsScene, [options](platform::World& w) { BuildGlobals(w, options); });
    world.RegisterScene(kLoadingScene, [preparations = options.preparations](platform::World& w) {
        BuildLoadingScene(w, preparations);
    });
}

}  // namespace shell
