/*
 * Exercises the general helpers in Utils: number and time formatting, range and vector comparison,
 * colour parsing, random choice, record type lookup, panel scaling and scene switching. The pure
 * functions are checked through tables of cases. The others need state around them: random draws
 * use a given source or a shared one that can be seeded, type lookup reads a global registry, and
 * the scaling and scene tests build a World in a fixture and, for scenes, step it forward in time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "platform/sql/RecordRegistry.h"
#include "util/Utils.h"

namespace Korvi::Utils {
namespace {

using ::testing::ElementsAre;

TEST(FormatTime, TwoDigitFields) {
    // Two digits are a minimum, not a limit: 125 stays whole. Negative values show as 00.
    const std::map<std::int32_t, std::string> cases = {
        {0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {-3, "00"}, {125, "125"}, {INT_MIN, "00"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatTime(value), text) << value;
}

TEST(TimeToString, HoursMinutesSeconds) {
    // Hours do not roll over into days, so 90000 seconds give 25 hours. INT_MAX is 596523 * 3600 +
    // 847, and 847 seconds are 14 minutes and 7 seconds.
    const std::map<std::int32_t, std::array<std::string, 3>> cases = {
        {3725, {"01", "02", "05"}}, {59, {"00", "00", "59"}},    {-5, {"00", "00", "00"}},
        {3600, {"01", "00", "00"}}, {86399, {"23", "59", "59"}}, {90000, {"25", "00", "00"}},
        {3599, {"00", "59", "59"}}, {0, {"00", "00", "00"}},     {INT_MAX, {"596523", "14", "07"}}};
    for (const auto& [seconds, fields] : cases)
        EXPECT_EQ(TimeToString(seconds), fields) << seconds;
}

TEST(FormatDecimal, KeepsTheFractionBehindTheGivenSeparator) {
    struct Case {
        float value;
        std::string separator, text;
    };
    // Large values must not switch to exponent form, and 841.1f must print its short text although
    // no float equals 841.1 exactly.
    const Case cases[] = {
        {95.25f, ",", "95,25"}, {95.25f, ".", "95.25"},  {12.0f, ",", "12"},
        {0.5f, ",", "0,5"},     {1e7f, ",", "10000000"}, {841.1f, ",", "841,1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, c.separator), c.text) << c.value;
}

TEST(FormatNumber, GroupsDigitsFromTheRight) {
    struct Case {
        std::int32_t value, range;
        std::string separator, text;
    };
    // The range is the group length. Zero means no grouping, and -1 gives groups of one digit, so
    // 12 becomes 1.2. The sign is not counted as a digit, and a separator may be longer than one
    // character.
    const Case cases[] = {
        {1234567, 3, ",", "1,234,567"},
        {-1000, 3, " ", "-1 000"},
        {999, 3, ",", "999"},
        {1000, 3, ",", "1,000"},
        {123, 0, ",", "123"},
        {12, -1, ".", "1.2"},
        {100000, 3, ",", "100,000"},
        {0, 3, ",", "0"},
        {1234, 2, "--", "12--34"},
        // The most negative value has no 32-bit magnitude; it is still written in full.
        {INT_MIN, 3, ",", "-2,147,483,648"},
        {5, INT_MIN, ",", "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.range, c.separator), c.text) << c.value;
}

// Clamp answers whether the first argument lies between the other two; it does not return a
// limited value.
TEST(Clamp, InclusiveAtBothEndsAndExactForMixedTypes) {
    EXPECT_TRUE(Clamp(5, 5, 10));
    EXPECT_TRUE(Clamp(10, 5, 10));
    EXPECT_FALSE(Clamp(11, 5, 10));
    EXPECT_FALSE(Clamp(10.0001f, 5.0f, 10.0f));
    EXPECT_TRUE(Clamp(5.0f, 5.0f, 10.0f));
    // Integer arguments must not cut the value down to 10.
    EXPECT_FALSE(Clamp(10.0001, 5, 10));
    EXPECT_FALSE(Clamp(-1, 0u, 5u));
}

TEST(CompareVectors, RelativeToleranceWithATinyFloor) {
    EXPECT_TRUE(CompareVectors({1, 2, 3}, {1, 2, 3}));
    EXPECT_TRUE(CompareVectors({0, 0, 0}, {0, 0, 0}));
    // The gap of 0.5 is only 5e-7 of the value and passes, while 0.001 against 3 in the next line
    // is about 3e-4 and fails.
    EXPECT_TRUE(CompareVectors({1000000, 0, 0}, {1000000.5f, 0, 0}));
    EXPECT_FALSE(CompareVectors({1, 2, 3}, {1, 2, 3.001f}));
    // Near zero the relative part shrinks away, and the floor is small enough that even 1e-40
    // counts as a difference.
    EXPECT_FALSE(CompareVectors({0, 0, 0}, {0, 1e-40f, 0}));
}

TEST(ColorHexToRGB, HtmlColourTexts) {
    struct Case {
        std::string text;
        glm::vec4 colour;
    };
    // Each pair of hex digits is divided by 255, so A0 gives 160/255. A short form doubles its
    // digits, and alpha is 1 unless given. Malformed text yields zero in all four parts, which
    // alpha tells apart from black.
    const Case cases[] = {
        {"#A0C5D4", {160 / 255.0f, 197 / 255.0f, 212 / 255.0f, 1}},
        {"#f2d20b", {242 / 255.0f, 210 / 255.0f, 11 / 255.0f, 1}},
        {"#000000", {0, 0, 0, 1}},
        {"#FFF", {1, 1, 1, 1}},
        {"#11223380", {17 / 255.0f, 34 / 255.0f, 51 / 255.0f, 128 / 255.0f}},
        {"A0C5D4", {0, 0, 0, 0}},
        {"#A0C5D", {0, 0, 0, 0}},
        {"#GGGGGG", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"#", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorHexToRGB(c.text), c.colour) << c.text;
}

TEST(GetRandom, UniformFromTheGivenSourceAndNoneWhenEmpty) {
    // The fixed seed makes the draws the same on each run, so the count check below cannot fail by
    // chance.
    platform::Random source(7);
    EXPECT_FALSE(GetRandom(std::vector<int>{}, source).has_value());
    // A std::list has no indexing, so this also shows that GetRandom works without it.
    const std::list<std::string> names = {"a", "b", "c"};
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i)
        ++seen[*GetRandom(names, source)];
    // The loop below visits just the names that were drawn, so a name that never came up has to be
    // caught here.
    ASSERT_EQ(seen.size(), 3u);
    // 1000 draws per name are expected with a standard deviation of about 26, so 150 is a wide
    // margin.
    for (const auto& [name, count] : seen)
        EXPECT_NEAR(count, 1000, 150) << name;
}

TEST(GetRandom, TheRunSourceReplaysForTheSameSeed) {
    const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto draw = [&] {
        std::vector<int> drawn;
        // Without a source argument GetRandom draws from the shared one that SeedRunRandom resets.
        for (int i = 0; i < 20; ++i)
            drawn.push_back(*GetRandom(list));
        return drawn;
    };
    platform::SeedRunRandom(42);
    const auto first = draw();
    platform::SeedRunRandom(42);
    EXPECT_EQ(draw(), first);
}

// A minimal record for the registry test; kTableName is what the registered type reports as its
// name.
struct Avatars : platform::sql::Record {
    std::int32_t id = 0;
    static constexpr const char* kTableName = "avatars";
    static void DescribeFields(platform::sql::FieldList<Avatars>& f) { f.Add("id", &Avatars::id); }
};
struct Chips : platform::sql::Record {
    std::int32_t id = 0;
    static constexpr const char* kTableName = "chips";
    static void DescribeFields(platform::sql::FieldList<Chips>& f) { f.Add("id", &Chips::id); }
};

TEST(GetTypesInNamespace, RegisteredTypesInOrderAndNoneForAnUnknownNamespace) {
    auto& registry = platform::sql::RecordRegistry::Global();
    // Chips goes first so that registration order differs from alphabetical order. The registry is
    // global, so the namespace name must be one that no other test registers under.
    registry.Register<Chips>("UtilsTestTypes");
    registry.Register<Avatars>("UtilsTestTypes");
    const auto& types = GetTypesInNamespace("UtilsTestTypes");
    // Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0]->name(), "chips");
    EXPECT_EQ(types[1]->name(), "avatars");
    EXPECT_TRUE(GetTypesInNamespace("NoSuchNamespace").empty());
}

// The world must be declared before the panel, whose initialiser already uses it.
struct ScaleAdaptiveTest : ::testing::Test {
    platform::World world;
    platform::SceneObject* panel = world.CreateObject("Panel");
};

TEST_F(ScaleAdaptiveTest, ScaleByScreenRatioLaterRowsWinAtSharedBounds) {
    struct Case {
        int height, width;
        glm::vec3 scale;
    };
    // The scale follows height divided by width: 650/1000 is 0.65 and gives 0.8. At 0.6, 0.73 and
    // 0.8 the expected values fix which band is used. Ratios of 0.5 and 1.0 lie outside the bands
    // and, like a width of 0, leave the scale at 1, including z, which the bands set to 0.
    const Case cases[] = {
        {650, 1000, {0.8f, 0.8f, 0.0f}}, {600, 1000, {0.9f, 0.9f, 0.0f}},
        {570, 1000, {0.9f, 0.9f, 0.0f}}, {730, 1000, {0.75f, 0.75f, 0.0f}},
        {800, 1000, {0.7f, 0.7f, 0.0f}}, {900, 1000, {0.7f, 0.7f, 0.0f}},
        {500, 1000, {1.0f, 1.0f, 1.0f}}, {1000, 1000, {1.0f, 1.0f, 1.0f}},
        {720, 0, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        // Without this reset, a case that changes nothing would show the scale left by the case
        // before it.
        panel->transform.localScale = glm::vec3(1.0f);
        world.screenHeight = c.height;
        world.screenWidth = c.width;
        platform::log::Capture log;
        ScaleAdaptive(panel);
        EXPECT_EQ(panel->transform.localScale, c.scale) << c.height << "/" << c.width;
        // Exactly one line is logged per call, height first, even when the scale stays as it is.
        EXPECT_THAT(log.Lines(),
                    ElementsAre(std::to_string(c.height) + " x " + std::to_string(c.width)));
    }
    ScaleAdaptive(nullptr);
}

// Registers three scenes and records what the world unloads or releases, in order, so that tests
// can check the sequence as well as the end state.
struct GoToSceneTest : ::testing::Test {
    std::vector<std::string> journal;  // outlives the world, whose end unloads scenes
    platform::World world;
    void SetUp() override {
        for (std::string name : {"Globals", "MainMenu", "SinglePlayer"}) {
            // The name is captured by value because the loop variable is gone when the scene is
            // built.
            world.RegisterScene(name,
                                [name](platform::World& w) { w.CreateObject(name + "Root"); });
        }
        world.sceneUnloaded.Add([this](const std::string& name) { journal.push_back("-" + name); });
        world.unusedResourcesReleased.Add([this] { journal.push_back("released"); });
    }
    std::vector<std::string> SceneNames() {
        std::vector<std::string> names;
        for (auto* scene : world.Scenes())
            if (!scene->persistent()) names.push_back(scene->name());
        return names;
    }
};

TEST_F(GoToSceneTest, LoadsBesideActivatesThenUnloadsThePrevious) {
    world.LoadScene("MainMenu");
    platform::StepFrames(world, 1);
    GoToScene(world, "SinglePlayer");
    // The switch is spread over later frames, so its outcome is checked after a simulated second.
    platform::StepSeconds(world, 1.0);
    EXPECT_EQ(world.ActiveSceneName(), "SinglePlayer");
    EXPECT_THAT(SceneNames(), ElementsAre("SinglePlayer"));
    // The release of unused resources must come after the unload, or the old scene would still
    // hold its own.
    EXPECT_THAT(journal, ElementsAre("-MainMenu", "released"));
}

TEST_F(GoToSceneTest, KeepsGlobalsAndNeverLoadsIt) {
    world.LoadScene("Globals");
    platform::StepFrames(world, 1);
    GoToScene(world, "Globals");
    platform::StepSeconds(world, 1.0);
    // A second Globals entry would appear here if the scene had been loaded again.
    EXPECT_THAT(SceneNames(), ElementsAre("Globals"));

    GoToScene(world, "MainMenu");
    platform::StepSeconds(world, 1.0);
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_THAT(SceneNames(), ElementsAre("Globals", "MainMenu"));
    // Leaving Globals unloads nothing, so no release of resources follows either.
    EXPECT_TRUE(journal.empty());
}

TEST_F(GoToSceneTest, UnknownSceneFailsAndUnloadsNothing) {
    world.LoadScene("MainMenu");
    platform::StepFrames(world, 1);
    // The error comes from the call itself. Time is stepped afterwards to show that no delayed
    // unload was started.
    EXPECT_THROW(GoToScene(world, "NoSuchScene"), std::invalid_argument);
    platform::StepSeconds(world, 1.0);
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace Korvi::Utils
