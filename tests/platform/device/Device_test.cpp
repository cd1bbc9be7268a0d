/*
 * Checks the device layer against real files and processes: language and decimal separator taken
 * from locale names, a device id kept on disk, links handed to an external opener, and a log file.
 * Tests that touch the disk work in a folder of their own that is removed afterwards. Links go to
 * a small recorder program, which writes down the arguments it received so that the test can
 * compare them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace platform::device {
namespace {

namespace fs = std::filesystem;

// Names a unique folder without creating it, so a test that writes there itself must create it
// first. The process id keeps parallel runs apart and the counter separates folders within one
// run.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("device-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        // A process id can come round again, so leftovers of an earlier run that ended early are
        // cleared.
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// A missing file reads as an empty string, the same as an empty one.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The part before the underscore picks the language, and any encoding or modifier is ignored.
// Chinese also needs the region: TW gives Traditional, CN Simplified.
TEST(Device, LanguageFromLocaleStrings) {
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "Russian"},
        {"en_US", "English"},
        {"pt_BR.utf8", "Portuguese"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_CN", "ChineseSimplified"},
        {"sr_RS@latin", "SerboCroatian"},
        {"nb_NO", "Norwegian"},
        {"de", "German"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (auto [locale, name] : cases)
        EXPECT_EQ(LanguageNameForLocale(locale), name) << locale;
}

TEST(Device, DecimalSeparatorFollowsTheLocaleEvenWhenItIsNotInstalled) {
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", ","}, {"de_DE", ","}, {"pt_BR.utf8", ","}, {"en_US.UTF-8", "."},
        {"ja_JP", "."},       {"zh_TW", "."}, {"C", "."},          {"C.UTF-8", "."},
        {"POSIX", "."},       {"", "."},      {"xx_YY", "."},
    };
    for (auto [locale, separator] : cases)
        EXPECT_EQ(DecimalSeparatorForLocale(locale), separator) << locale;
}

TEST(Device, DeviceIdIsMadeOnceAndKeptAcrossRuns) {
    TempDir dir;
    std::string first;
    {
        // Neither this folder nor its parent exists yet, so Device has to create both for the id
        // to last. The scope ends the first Device before the second reads the folder, as a
        // restart would.
        Device d(dir.path() / "nested");
        first = d.DeviceId();
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(d.DeviceId(), first);
    }
    Device again(dir.path() / "nested");
    EXPECT_EQ(again.DeviceId(), first);
    TempDir other;
    EXPECT_NE(Device(other.path()).DeviceId(), first);
}

TEST(Device, ABrokenDeviceIdFileIsKeptAsideNotLost) {
    TempDir dir;
    fs::create_directories(dir.path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Device reads it.
    std::ofstream(dir.path() / "device_id") << "not an id";
    Device d(dir.path());
    const std::string id = d.DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Slurp(dir.path() / "device_id.bad"), "not an id");
    EXPECT_EQ(Slurp(dir.path() / "device_id"), id + "\n");
}

TEST(Device, LinksGoToTheOpenerAsOneArgumentAndOddSchemesAreRefused) {
    TempDir dir;
    Device d(dir.path());
    d.linkOpener = BG_LINK_RECORDER;
    const fs::path record = dir.path() / "record";
    // The opener inherits the environment when it is started, so this must be set before the first
    // OpenURL.
    setenv("BG_LINK_RECORD", record.c_str(), 1);

    // A shell would split this at the space and act on the semicolon, quotes and $(...). The
    // record must show one argument, unchanged.
    const std::string url = "https://example.org/a b;c'$(touch x)&d=\"e\"";
    ASSERT_TRUE(d.OpenURL(url));
    // The opener is a process of its own: its record is whole only once it has exited.
    d.WaitForOpeners();
    EXPECT_EQ(Slurp(record), "1\n" + url) << "the shell never sees the URL";
    EXPECT_FALSE(fs::exists(dir.path() / "x"));

    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://a\nb", ""}) {
        EXPECT_FALSE(d.OpenURL(bad)) << bad;
    }
    EXPECT_TRUE(d.OpenURL("mailto:someone@example.org"));
    d.WaitForOpeners();
    // The recorder overwrites its file, so only the latest link is there.
    EXPECT_EQ(Slurp(record), "1\nmailto:someone@example.org");

    d.linkOpener = (dir.path() / "no-such-opener").string();
    log::Capture capture;
    EXPECT_FALSE(d.OpenURL("https://example.org/"));
    EXPECT_TRUE(capture.Contains("cannot start"));
    unsetenv("BG_LINK_RECORD");
}

TEST(Device, VibrationAndTheLogFile) {
    TempDir dir;
    fs::create_directories(dir.path());
    const fs::path logPath = dir.path() / "run.log";
    {
        LogFile file(logPath);
        ASSERT_TRUE(file.opened());
        Device d(dir.path());
        d.Vibrate();
        EXPECT_EQ(d.vibrations(), 1);
    }
    // Logging must still work once the file is gone, and this line must not reach it.
    log::Line("after the file closed");
    const std::string text = Slurp(logPath);
    EXPECT_NE(text.find("Device: vibrate"), std::string::npos);
    EXPECT_EQ(text.find("after the file closed"), std::string::npos);
    EXPECT_FALSE(LogFile(dir.path() / "missing-folder" / "x.log").opened());

    // On Linux this device opens normally but fails each write with ENOSPC, which separates a
    // failed write from a failed open. The error is expected right after one line, so that line
    // cannot be left sitting in a buffer.
    LogFile full("/dev/full");
    ASSERT_TRUE(full.opened());
    EXPECT_EQ(full.writeError(), "");
    log::Line("a line the full device refuses");
    EXPECT_EQ(full.writeError(), std::strerror(ENOSPC));
}

}  // namespace
}  // namespace platform::device
