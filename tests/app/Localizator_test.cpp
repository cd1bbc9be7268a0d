/*
 * Checks how text labels get their localized strings. The fixture builds a Managers object whose
 * localization manager is published through Global, and the test then creates labels beside it and
 * steps one frame. It compares the label texts and the captured log for a known key, an unknown
 * key, no key, and a key with a prefix and postfix.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/Global.h"
#include "app/Localizator.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using ::testing::ElementsAre;

// A registry whose localization manager reads the shipped texts in Russian, and labels that
// ask it for their texts at their first frame.
struct LocalizatorTest : ::testing::Test {
    platform::World world;

    LocalizatorTest() {
        world.Construct([&] {
            platform::SceneObject* managers = world.CreateObject("Managers");
            Global* global = managers->AddComponent<Global>();
            auto* store = managers->AddComponent<DataManager>();
            ConfigureLocalizationStore(*store, platform::paths::ShippedDataDir());
            auto* l10n = managers->AddComponent<LocalizationManager>();
            l10n->supportedLanguages = {Language::English, Language::Russian};
            // Replaces the device's own language, so the expected Russian texts do not depend on
            // the machine running the test.
            l10n->deviceLanguage = [] { return Language::Russian; };
            global->L10n = l10n;
        });
    }

    template <typename Script>
    Script* Label(const char* name, Script** script) {
        platform::SceneObject* o = world.CreateObject(name);
        o->AddComponent<platform::ui::RectTransform>();
        // The placeholder shows whether a label was left alone: a text still reading "before" was
        // never replaced.
        o->AddComponent<platform::ui::Text>()->text = "before";
        *script = o->AddComponent<Script>();
        return *script;
    }
    std::string TextOf(const char* name) {
        return world.Find(name)->GetComponent<platform::ui::Text>()->text;
    }
};

TEST_F(LocalizatorTest, LabelsTakeTheirTextAndAMissingKeyKeepsTheOldOneWithOneWarning) {
    Localizator* known = nullptr;
    Localizator* missing = nullptr;
    Localizator* unset = nullptr;
    SimpleLocalization* framed = nullptr;
    world.Construct([&] {
        Label("Continue", &known)->genericTextID = "continue";
        Label("Ghost", &missing)->genericTextID = "no_such_key";
        Label("Unset", &unset);
        Label("Framed", &framed)->GenericKey = "exit";
        framed->prefix = "[ ";
        framed->postfix = " ]";
    });
    // Capturing starts before the step, because the labels look up their keys during that frame.
    platform::log::Capture log;
    world.Step(1.0 / 60.0);

    EXPECT_EQ(TextOf("Continue"), "Продолжить");
    EXPECT_EQ(TextOf("Ghost"), "before");
    EXPECT_EQ(TextOf("Unset"), "before");
    EXPECT_EQ(TextOf("Framed"), "[ Выйти ]");
    // Other log lines are skipped, but the match below is exact: the unknown key warns once and
    // the label without a key not at all.
    std::vector<std::string> warnings;
    for (const auto& line : log.Lines()) {
        if (line.find("No localized text") != std::string::npos) warnings.push_back(line);
    }
    EXPECT_THAT(warnings, ElementsAre("'Ghost': No localized text for key 'no_such_key'"));
}

}  // namespace
