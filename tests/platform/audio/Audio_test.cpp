/*
 * Checks sound from file to output: reading clip lengths, loading clips by name, playing them
 * through sources, and the samples that finally come out. A base fixture writes small sound files
 * into a folder of its own. One group of tests plays them on a silent output that records each
 * start and lets time pass only as the world steps, so results are exact. The other group opens
 * SDL's own drivers, chosen through the environment before the device is installed, and there a
 * mixer runs in real time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipProbe.h"
#include "platform/audio/SilentOutput.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"

namespace platform::audio {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;
const fs::path kOgg = fs::path(BG_AUDIO_TEST_DATA) / "tone.ogg";  // 0.75 s, 440 Hz, mono

// A 440 Hz tone as a PCM WAV file.
void WriteWav(const fs::path& file, double seconds, int rate, int channels, int bits) {
    const int bytes = bits / 8;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataSize = frames * std::uint32_t(channels * bytes);
    std::ofstream out(file, std::ios::binary);
    // Writes the bytes as they lie in memory, so the header and samples come out right only on a
    // little-endian machine, the order WAV uses.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's head make 36, then the samples.
    u32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM.
    u16(1);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    // Bytes per second, then bytes per frame over all channels: 22050 Hz mono at 16 bits gives
    // 44100 and 2.
    u32(std::uint32_t(rate * channels * bytes));
    u16(std::uint16_t(channels * bytes));
    u16(std::uint16_t(bits));
    out.write("data", 4);
    u32(dataSize);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Half of full scale, so the 16-bit peak is about 16383. The test that listens to the
        // output relies on this level.
        const double s = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / rate);
        for (int c = 0; c < channels; ++c) {
            // WAV keeps 16-bit samples signed around 0 but 8-bit ones unsigned around 128, so each
            // width needs its own conversion.
            if (bits == 16) {
                u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)));
            } else {
                out.put(static_cast<char>(static_cast<int>(128 + s * 127)));
            }
        }
    }
}

// Gives each test a fresh folder with three playable sounds and two files that must be refused,
// and removes it afterwards.
struct Files : ::testing::Test {
    // Unique across processes: several test runs may share the machine.
    fs::path dir = fs::temp_directory_path() /
                   ("bg-audio-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Files() {
        fs::create_directories(dir);
        WriteWav(dir / "boom.wav", 0.5, 22050, 1, 16);
        WriteWav(dir / "click.wav", 0.25, 44100, 2, 8);
        fs::copy_file(kOgg, dir / "theme.ogg");
        std::ofstream(dir / "notes.txt") << "not a sound";
        // Starts like a WAV file but has no format or data chunk. The length is given because the
        // text holds zero bytes, at which a plain string write would stop.
        std::ofstream(dir / "broken.wav", std::ios::binary).write("RIFF\x10\0\0\0WAVEjunk", 16);
    }
    ~Files() override { fs::remove_all(dir); }
};

TEST_F(Files, ClipLengthsComeFromTheFilesWithoutADevice) {
    struct Case {
        const char* file;
        float seconds;  // < 0: refused
        const char* error;
    };
    const Case cases[] = {
        {"boom.wav", 0.5f, ""},
        {"click.wav", 0.25f, ""},
        {"theme.ogg", 0.75f, ""},
        {"missing.wav", -1, "sound file not found"},
        {"notes.txt", -1, "not a WAV or Ogg Vorbis file"},
        {"broken.wav", -1, "cannot read the WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        float seconds = 0;
        std::string error;
        const bool ok = ProbeClipLength(dir / c.file, seconds, error);
        EXPECT_EQ(ok, c.seconds >= 0);
        // The length is compared only on success; for refused files the -1 in the table is just a
        // marker.
        if (ok) {
            EXPECT_NEAR(seconds, c.seconds, 1e-3f);
        }
        EXPECT_THAT(error, ::testing::HasSubstr(c.error));
    }
}

// Member order matters: the audio system is taken from the world, and the output from the audio
// system, so each must be set up after the one it comes from.
struct Silent : Files {
    World world;
    AudioSystem& audio = AudioSystem::Of(world);
    SilentOutput& output = *audio.silentOutput();
    AudioSource* source = world.CreateObject("Audio")->AddComponent<AudioSource>();
    void Frames(int n) { StepFrames(world, static_cast<std::uint64_t>(n), kFrame); }
};

TEST_F(Silent, ClipsLoadByNameAndFailuresSayWhyOnce) {
    log::Capture capture;
    // Three of the five files load. The text file is passed over without a word, while the broken
    // WAV gets the single log line checked below.
    EXPECT_EQ(audio.LoadFolder(dir), 3);
    EXPECT_THAT(audio.ClipNames(), ElementsAre("boom", "click", "theme"));
    EXPECT_THAT(capture.Lines(), ElementsAre(::testing::HasSubstr("\"broken\" not loaded")));
    EXPECT_NEAR(audio.FindClip("boom")->length, 0.5f, 1e-3f);
    EXPECT_EQ(audio.FindClip("notes"), nullptr);

    capture.Clear();
    EXPECT_EQ(audio.LoadClip("dice", dir / "nowhere.ogg"), nullptr);
    EXPECT_THAT(capture.Lines(), ElementsAre("Sound \"dice\" not loaded: sound file not found: " +
                                             (dir / "nowhere.ogg").string()));
    EXPECT_EQ(audio.LoadFolder(dir / "none"), 0);
}

TEST_F(Silent, TheHistoryOfStartsStaysBoundedOverALongRun) {
    auto click = audio.LoadClip("click", dir / "click.wav");
    const std::size_t starts = 4 * SilentOutput::kMaxPlayed + 3;
    for (std::size_t i = 0; i < starts; ++i) {
        // Only the last start is at half volume, so finding 0.5 at the back of the history proves
        // that old entries were dropped and not new ones.
        source->SetVolume(i == starts - 1 ? 0.5f : 1.0f);
        ASSERT_TRUE(source->PlayOneShot(click));
        Frames(1);
    }
    EXPECT_EQ(output.played().size(), SilentOutput::kMaxPlayed);
    EXPECT_FLOAT_EQ(output.played().back().volume, 0.5f) << "the newest start is kept";
}

TEST_F(Silent, OneShotsOverlapAndEndLoopsGoOnUntilStopped) {
    auto boom = audio.LoadClip("boom", dir / "boom.wav");
    auto click = audio.LoadClip("click", dir / "click.wav");
    source->SetVolume(0.5f);
    ASSERT_TRUE(source->PlayOneShot(boom));
    ASSERT_TRUE(source->PlayOneShot(boom, 0.5f));
    source->clip = click;
    source->loop = true;
    ASSERT_TRUE(source->Play());
    EXPECT_THAT(output.Sounding(), ElementsAre("boom", "boom", "click"));
    ASSERT_EQ(output.played().size(), 3u);
    // The source's volume times the shot's own: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(output.played()[1].volume, 0.25f);
    EXPECT_TRUE(output.played()[2].loop);

    // 31 frames are 0.517 s; 30 would land exactly on the clip's end. The click lasts only 0.25 s,
    // so it still sounds because it loops.
    Frames(31);  // past the half second of "boom"
    EXPECT_THAT(output.Sounding(), ElementsAre("click"));
    EXPECT_TRUE(source->isPlaying());
    // A change of volume must reach a voice that is already playing, not just later starts.
    source->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(output.VolumeOf(output.played()[2].voice), 0.8f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(output.Sounding().empty());

    // Unloaded clips no longer start.
    audio.UnloadClip("boom");
    // The test still holds the clip, so it is the unloading that makes the start fail, not a
    // missing object.
    EXPECT_FALSE(source->PlayOneShot(boom));
    EXPECT_THAT(source->error(), ::testing::HasSubstr("unloaded"));
}

TEST_F(Silent, OneMusicStreamAndSourcesFallSilentWithTheirObject) {
    // The last argument asks for a stream. Only one stream sounds at a time, whichever source
    // plays it.
    auto theme = audio.LoadClip("theme", dir / "theme.ogg", true);
    auto boom = audio.LoadClip("boom", dir / "boom.wav");
    source->clip = theme;
    source->Play();
    AudioSource* other = world.CreateObject("Other")->AddComponent<AudioSource>();
    other->clip = theme;
    other->Play();
    EXPECT_THAT(output.Sounding(), ElementsAre("theme")) << "the second stream replaces the first";
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());

    other->PlayOneShot(boom);
    // Ends both the stream and the one-shot that this source has going.
    other->object().SetActive(false);
    EXPECT_TRUE(output.Sounding().empty());

    SceneObject* looper = world.CreateObject("Looper");
    // Inactive before the source is added, so that the clip and the flag can be set before the
    // first activation starts the sound.
    looper->SetActive(false);
    auto* awake = looper->AddComponent<AudioSource>();
    awake->clip = boom;
    awake->playOnAwake = true;
    EXPECT_TRUE(output.Sounding().empty());
    looper->SetActive(true);
    EXPECT_THAT(output.Sounding(), ElementsAre("boom"));
    world.Destroy(looper);
    // One frame carries out the destruction. The clip lasts half a second, so the silence cannot
    // come from its running out.
    Frames(1);
    EXPECT_TRUE(output.Sounding().empty());
}

// The real output, on SDL's drivers that need no sound card.
struct Device : Files {
    // Has to be called before the device is installed. The variable stays set for the rest of the
    // process, so each of these tests names its own driver.
    void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
};

TEST_F(Device, PlaysLoopsAndStreamsOnTheDummyDriver) {
    UseDriver("dummy");
    World world;
    AudioSystem& audio = AudioSystem::InstallDevice(world);
    ASSERT_FALSE(audio.silent());
    auto boom = audio.LoadClip("boom", dir / "boom.wav");
    auto theme = audio.LoadClip("theme", dir / "theme.ogg", true);
    // The same file as the stream, but decoded up front; both ways must report the same length.
    auto decoded = audio.LoadClip("theme-decoded", dir / "theme.ogg");
    ASSERT_TRUE(boom && theme && decoded);
    EXPECT_NEAR(boom->length, 0.5f, 1e-3f);
    EXPECT_NEAR(theme->length, 0.75f, 1e-2f);
    EXPECT_NEAR(decoded->length, 0.75f, 1e-2f);

    auto* source = world.CreateObject("Audio")->AddComponent<AudioSource>();
    for (int i = 0; i < 40; ++i)  // more than the first channels
        ASSERT_TRUE(source->PlayOneShot(boom)) << i << ": " << source->error();
    source->clip = decoded;
    source->loop = true;
    ASSERT_TRUE(source->Play());
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->clip = theme;
    ASSERT_TRUE(source->Play());
    EXPECT_TRUE(source->isPlaying());
    source->StopAll();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Device, NoDeviceMeansOneLineAndSilence) {
    UseDriver("no-such-driver");
    World world;
    log::Capture capture;
    AudioSystem& audio = AudioSystem::InstallDevice(world);
    EXPECT_TRUE(audio.silent());
    EXPECT_THAT(capture.Lines(), ElementsAre(::testing::StartsWith("Sound is off: ")));
    // With the device missing, callers go on as usual: clips load, starts succeed, and the silent
    // output records them.
    ASSERT_TRUE(audio.LoadClip("boom", dir / "boom.wav"));
    auto* source = world.CreateObject("Audio")->AddComponent<AudioSource>();
    EXPECT_TRUE(source->PlayOneShot(audio.FindClip("boom")));
    EXPECT_EQ(audio.silentOutput()->played().size(), 1u);
}

// The disk driver writes the mixed samples to a file: the tone must be in it.
TEST_F(Device, TheToneReachesTheOutput) {
    UseDriver("disk");
    const fs::path raw = dir / "out.raw";
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // 48 kHz, 16-bit stereo: half a second is 96,000 bytes. The driver writes silence as fast as
    // it can from the moment the device opens, so look at what was written after the clip
    // started: it must hold the tone within a few mixing chunks.
    constexpr std::uintmax_t kWindow = 400000;
    std::uintmax_t startedAt = 0;
    {
        // This scope ends the world and its audio before the file is read.
        World world;
        AudioSystem& audio = AudioSystem::InstallDevice(world);
        ASSERT_FALSE(audio.silent());
        auto clip = audio.LoadClip("boom", dir / "boom.wav");
        auto* source = world.CreateObject("Audio")->AddComponent<AudioSource>();
        std::error_code ec;
        // The file may not exist yet, in which case the clip's part begins at 0.
        startedAt = fs::exists(raw, ec) ? fs::file_size(raw, ec) : 0;
        ASSERT_TRUE(source->PlayOneShot(clip));
        // The mixer thread may get little CPU while other tests run: wait generously.
        for (int i = 0;
             i < 3000 && (!fs::exists(raw, ec) || fs::file_size(raw, ec) < startedAt + kWindow);
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(raw, std::ios::binary);
    // Rounds down to a whole stereo frame of 4 bytes, for example 1002 to 1000, so that samples
    // are not read from the middle of one.
    in.seekg(static_cast<std::streamoff>(startedAt & ~std::uintmax_t{3}));
    // Starts as zeros, so a short file leaves silence at the end and cannot raise the peak.
    std::vector<std::int16_t> samples(kWindow / 2);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    int loudest = 0;
    for (std::int16_t s : samples)
        loudest = std::max(loudest, std::abs(int(s)));
    // The clip peaks near 16383; asking for about half of that leaves room for resampling and
    // mixing while still ruling out silence.
    EXPECT_GT(loudest, 8000) << "a tone at half of full scale";
}

}  // namespace
}  // namespace platform::audio
