#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/SimpleAudioManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "tools/soundgen/Wav.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kStep = 1.0 / 60.0;

// The manager on its object with the silent output, over clips written as real WAV files: two
// effects and two music tracks of 1 s and 1.5 s.
struct SimpleAudioManagerTest : ::testing::Test {
    std::filesystem::path dir;
    platform::World world;
    platform::audio::SilentOutput* output = nullptr;
    SimpleAudioManager* audio = nullptr;
    platform::Random random{7};

    SimpleAudioManagerTest() {
        // The process id and the test's name go into the folder name, so test processes running
        // side by side do not overwrite each other's clips. GoogleTest sets the current test
        // before it constructs the fixture, so the name is available here.
        dir = std::filesystem::temp_directory_path() /
              ("bg-audio-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        output = platform::audio::AudioSystem::InstallSilent(world).silentOutput();
    }
    ~SimpleAudioManagerTest() override { std::filesystem::remove_all(dir); }

    SimpleAudioManager::Clip Clip(const std::string& name, double seconds, bool streamed) {
        const auto file = dir / (name + ".wav");
        // Every sample is zero, since the tests depend on a clip's length and not on its signal:
        // 0.1 s at 8000 samples a second gives 800 samples, 1.5 s gives 12000.
        soundgen::WriteWav(file, std::vector<float>(static_cast<std::size_t>(seconds * 8000), 0.0f),
                           8000);
        return platform::audio::AudioSystem::Of(world).LoadClip(name, file, streamed);
    }

    void Start(bool withMusic = true) {
        auto click = Clip("click", 0.1, false);
        auto dice = Clip("dice", 0.8, false);
        std::vector<SimpleAudioManager::Clip> tracks;
        if (withMusic) tracks = {Clip("music-1", 1.0, true), Clip("music-2", 1.5, true)};
        world.Construct([&] {
            platform::SceneObject* managers = world.CreateObject("Managers");
            managers->AddComponent<platform::audio::AudioSource>();
            audio = managers->AddComponent<SimpleAudioManager>();
            // The fields are filled inside the same Construct call that adds the manager, so it is
            // fully set up before the first frame runs.
            audio->audioClips = {click, dice};
            audio->musicTracks = tracks;
            audio->random = &random;
        });
        // Drops anything recorded during construction, so that a test's play counts start from
        // zero.
        output->ClearPlayed();
    }

    // The history in playing order, including clips that have since ended; a looped one is marked,
    // so "dice loop" differs from "dice".
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const auto& p : output->played())
            names.push_back(p.clip + (p.loop ? " loop" : ""));
        return names;
    }
    std::vector<std::string> Effects() const {
        std::vector<std::string> names;
        for (const auto& name : output->Sounding()) {
            // rfind with position 0 is a prefix test. Effects and music are told apart by clip
            // name alone, so a new track in these tests needs a name that begins with "music".
            if (name.rfind("music", 0) != 0) names.push_back(name);
        }
        return names;
    }
    std::vector<std::string> Music() const {
        std::vector<std::string> names;
        for (const auto& name : output->Sounding()) {
            if (name.rfind("music", 0) == 0) names.push_back(name);
        }
        return names;
    }
};

TEST_F(SimpleAudioManagerTest, OneShotsPlayOnlyWhenEffectsAreOnAndUnknownNamesAreLogged) {
    Start(false);
    platform::log::Capture log;
    audio->PlayOneShot("click");
    audio->PlayOneShot("click");
    EXPECT_THAT(Effects(), ElementsAre("click", "click")) << "one-shots overlap";
    EXPECT_EQ(output->played().front().volume, 1.0f);

    audio->PlayOneShot("fanfare");
    EXPECT_THAT(log.Lines(), ElementsAre("No such sound: fanfare"));

    audio->SetAudioOnOff(false);
    output->ClearPlayed();
    log.Clear();
    // An unknown name must stay unlogged too while effects are off, which means the switch has to
    // be tested before the clip is looked up.
    audio->PlayOneShot("click");
    audio->PlayOneShot("fanfare");
    EXPECT_THAT(Played(), IsEmpty());
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(SimpleAudioManagerTest, LoopsPlayOncePerNameAndStopWithTheirSwitch) {
    Start(false);
    audio->PlayLoopSound("dice");
    audio->PlayLoopSound("dice");
    // The clip lasts 0.8 s, so it can still sound after 2 s only by looping. One entry in the list
    // shows that the second request added no second voice.
    platform::StepSeconds(world, 2.0);
    EXPECT_THAT(Effects(), ElementsAre("dice"));
    audio->StopLoopSound("dice");
    world.Step(kStep);
    EXPECT_THAT(Effects(), IsEmpty());
    EXPECT_TRUE(audio->loopSounds.empty());
    EXPECT_EQ(audio->object().GetComponents<platform::audio::AudioSource>().size(), 2u)
        << "the loop's channel is destroyed";

    audio->PlayLoopSound("dice");
    audio->PlayLoopSound("click");
    audio->SetAudioOnOff(false);
    EXPECT_THAT(Effects(), IsEmpty());
    audio->SetAudioOnOff(true);
    world.Step(kStep);
    EXPECT_THAT(Effects(), IsEmpty()) << "stopped loops do not come back";
    // Stopping a name that has no running loop must be harmless; the call is checked only by
    // returning.
    audio->StopLoopSound("never started");

    platform::log::Capture log;
    audio->PlayLoopSound("hum");
    EXPECT_THAT(log.Lines(), ElementsAre("No such sound: hum"));
}

TEST_F(SimpleAudioManagerTest, MusicPlaysOneTrackAfterAnotherUntilItIsSwitchedOff) {
    Start();
    world.Step(kStep);
    ASSERT_THAT(Music().size(), 1u);
    const std::string first = Music().front();
    EXPECT_EQ(output->played().front().volume, 0.5f);
    // Either track may be drawn first, so its length is taken from its name.
    const double length = first == "music-1" ? 1.0 : 1.5;
    platform::StepSeconds(world, length + 2 * kStep);
    EXPECT_EQ(output->played().size(), 2u) << "the next track follows the first";
    EXPECT_EQ(Music().size(), 1u);

    audio->SetMusicOnOff(false);
    EXPECT_THAT(Music(), IsEmpty());
    // 4 s is longer than both tracks together (2.5 s), so a track still waiting to start would
    // show up in the history.
    platform::StepSeconds(world, 4.0);
    EXPECT_EQ(output->played().size(), 2u) << "no further track";
    audio->SetMusicOnOff(true);
    platform::StepSeconds(world, 4.0);
    EXPECT_EQ(output->played().size(), 2u) << "music resumes only at the next start";
}

TEST_F(SimpleAudioManagerTest, StoppedMusicPlaysNoFurtherTrack) {
    Start();
    world.Step(kStep);
    ASSERT_EQ(Music().size(), 1u);
    audio->StopMusic();
    EXPECT_THAT(Music(), IsEmpty());
    platform::StepSeconds(world, 4.0);
    EXPECT_EQ(output->played().size(), 1u) << "the music routine stopped with its track";
}

TEST_F(SimpleAudioManagerTest, MusicSwitchedBackOnWhileWaitingGoesOnWithTheNextTrack) {
    Start();
    world.Step(kStep);
    ASSERT_EQ(Music().size(), 1u);
    const double length = Music().front() == "music-1" ? 1.0 : 1.5;
    audio->SetMusicOnOff(false);
    platform::StepSeconds(world, 0.5);
    audio->SetMusicOnOff(true);
    // The first track began in the frame before the switch went off. For a 1 s track, 0.5 s and
    // then 0.45 s have now passed, three frames short of its end; the five frames that follow go
    // two frames beyond it.
    platform::StepSeconds(world, length - 0.5 - 3 * kStep);
    EXPECT_THAT(Music(), IsEmpty());
    EXPECT_EQ(output->played().size(), 1u);
    platform::StepSeconds(world, 5 * kStep);
    EXPECT_EQ(output->played().size(), 2u) << "the next track starts when the first would end";
    EXPECT_EQ(Music().size(), 1u);
}

TEST_F(SimpleAudioManagerTest, NoTracksAndRunSilencePlayNothing) {
    Start(false);
    world.Step(kStep);
    EXPECT_THAT(Played(), IsEmpty());
    EXPECT_EQ(audio->nextTrack, 0u);

    // The flag for the run must win over the switch, which is turned on right after it.
    audio->audioSilencedForRun = true;
    audio->SetAudioOnOff(true);
    audio->PlayOneShot("click");
    audio->PlayLoopSound("dice");
    EXPECT_THAT(Played(), IsEmpty());
}

TEST_F(SimpleAudioManagerTest, MusicSilencedForTheRunNeverStarts) {
    auto track = Clip("music-1", 1.0, true);
    world.Construct([&] {
        audio = world.CreateObject("Managers")->AddComponent<SimpleAudioManager>();
        audio->musicTracks = {track};
        // Set before the first frame, because that is when the other music tests see their first
        // track begin.
        audio->musicSilencedForRun = true;
    });
    audio->SetMusicOnOff(true);
    platform::StepSeconds(world, 2.0);
    EXPECT_THAT(Played(), IsEmpty());
}

}  // namespace
