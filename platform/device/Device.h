#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {
class World;
}

namespace platform::device {

// The name of the interface language of the environment's locale (LC_ALL, LC_MESSAGES,
// LANG, the first one set), as one of: Afrikaans, Arabic, Basque, Belarusian,
// Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish,
// French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
// Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak,
// Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
// ChineseTraditional, or "Unknown" (also for the C/POSIX locale).
std::string LocaleLanguageName();
// The same for one locale string such as "pt_BR.UTF-8", "zh_TW" or "sr@latin".
std::string LanguageNameForLocale(const std::string& locale);

// The decimal separator of the environment's number format (LC_ALL, LC_NUMERIC, LANG, the
// first one set): "." or ",". The C/POSIX locale and an unset environment give ".".
std::string LocaleDecimalSeparator();
// The same for one locale string: the installed locale's own answer, else the usual separator
// of its language, so a machine without that locale installed still follows it.
std::string DecimalSeparatorForLocale(const std::string& locale);

// The device's services for the game: its identity, its data folder, links and vibration.
// Registered as a World service: `world.GetService<platform::device::Device>()`.
class Device {
public:
    // `dataDir` is the player's persistent data folder; it is created when missing.
    explicit Device(std::filesystem::path dataDir);

    const std::filesystem::path& DataFolder() const { return dataDir_; }
    // The application's own version text, as its packaging states it; empty when not stated.
    std::string applicationVersion;
    // Made once (random, 32 hex digits) and kept in "device_id" in the data folder, so it
    // stays the same across runs. A file that is unreadable or holds something else is kept
    // aside as "device_id.bad" and a new id is made.
    const std::string& DeviceId();
    std::string Language() const { return LocaleLanguageName(); }
    // The drawing surface of the world in pixels.
    static glm::ivec2 ScreenSize(const World& world);

    // Opens an http, https or mailto link with the desktop's opener, without a shell: the URL
    // is passed as one argument. Anything else (or a URL with control characters) is refused
    // with a log line. False when refused or the opener cannot be started.
    bool OpenURL(const std::string& url);
    // The program used to open links; tests point it at a recorder.
    std::string linkOpener = "xdg-open";
    // Blocks until every opener started so far has exited. The game never calls it (an opener
    // may run as long as the browser it starts); a test must, before it removes what the opener
    // writes to.
    void WaitForOpeners();

    // No vibration motor on a desktop: the wish is logged.
    void Vibrate();
    int vibrations() const { return vibrations_; }

    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

private:
    void ReapChildren(bool wait);

    std::filesystem::path dataDir_;
    std::optional<std::string> deviceId_;
    std::vector<int> children_;
    int vibrations_ = 0;
};

// Also writes every debug log line to a file for as long as it lives (the --log option).
class LogFile {
public:
    // Appends to `file`; opened() is false (and nothing is written) when it cannot be opened.
    explicit LogFile(const std::filesystem::path& file);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    bool opened() const { return opened_; }
    // Empty while every line has reached the file; else why the first that did not failed
    // (nothing more is written after it).
    const std::string& writeError() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    bool opened_ = false;
};

}  // namespace platform::device
