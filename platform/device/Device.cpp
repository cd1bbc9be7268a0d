/*
 * Turns locale strings into language names and decimal separators, keeps a persistent device id,
 * starts an external program for links and copies log lines to a file. The locale functions come
 * in pairs: one picks an environment variable and the other interprets its value. Device creates
 * its data folder on construction, makes or reads the id on first request, and remembers the
 * process ids of started openers so that later calls can collect them. Failures of the file system
 * or of starting a program are logged or recorded, not thrown by the code here.
 */
#include "platform/device/Device.h"

#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/World.h"

extern char** environ;

namespace platform::device {
namespace {

constexpr const char* kDeviceIdFile = "device_id";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F can become.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Accepts just the form NewDeviceId writes: upper-case hex digits fail, so a file holding them is
// treated as not holding an id.
bool IsDeviceId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

// Four 32-bit draws give four bytes each and two digits per byte, 32 digits in all. Bytes are
// taken lowest first: 0x12345678 becomes "78563412".
std::string NewDeviceId() {
    std::random_device source;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {  // 128 bits
        std::uint32_t v = source();
        for (int k = 0; k < 4; ++k, v >>= 8) {
            id += hex[(v >> 4) & 0xF];
            id += hex[v & 0xF];
        }
    }
    return id;
}

}  // namespace

// Cuts off the encoding and modifier, then splits language from region: "pt_BR.UTF-8" becomes "pt"
// and "br", and gives Portuguese. The region matters for Chinese alone. A code missing from the
// table, such as the "c" of the C locale, gives "Unknown".
std::string LanguageNameForLocale(const std::string& locale) {
    std::string code = locale.substr(0, locale.find_first_of(".@"));
    std::string region;
    const auto sep = code.find_first_of("_-");
    if (sep != std::string::npos) {
        region = Lower(code.substr(sep + 1));
        code = code.substr(0, sep);
    }
    code = Lower(code);
    if (code == "zh") {
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
            return "ChineseTraditional";
        if (region == "cn" || region == "sg" || region == "hans") return "ChineseSimplified";
        return "Chinese";
    }
    static const std::map<std::string, std::string> kNames = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
        {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
        {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
        {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
        {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
        {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
        {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
        {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
        {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
        {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
        {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    };
    auto it = kNames.find(code);
    return it == kNames.end() ? "Unknown" : it->second;
}

std::string LocaleLanguageName() {
    // The first of these that is set decides, as the C library orders them for messages.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // An empty variable counts as unset. The first non-empty one ends the search even if its
        // language is unknown: LC_ALL=C with LANG=de_DE gives "Unknown".
        if (value && *value) return LanguageNameForLocale(value);
    }
    return "Unknown";
}

std::string DecimalSeparatorForLocale(const std::string& locale) {
    // The empty string has to be caught here, because newlocale would take it as a request to read
    // the environment. The prefix test covers names such as "C.UTF-8".
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
        return ".";
    // newlocale returns null for a locale that is not installed, and the language table below then
    // decides. The locale object is used directly, so the process-wide locale stays unchanged.
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, locale.c_str(), locale_t(0))) {
        const std::string radix = nl_langinfo_l(RADIXCHAR, numeric);
        freelocale(numeric);
        if (!radix.empty()) return radix;
    }
    std::string code = Lower(locale.substr(0, locale.find_first_of("_-.@")));
    // Languages written with a decimal point; the others the game knows use a comma.
    static const std::set<std::string> kPoint = {"en", "ja", "ko", "zh", "th", "he", "iw",
                                                 "ga", "mt", "hi", "ms", "ar", "tl"};
    // An unknown language gets a point as well. Without the locale installed, "de_DE.UTF-8" is
    // reduced to "de", which is not in the set but is known as German, so it gives a comma.
    if (kPoint.count(code) || LanguageNameForLocale(locale) == "Unknown") return ".";
    return ",";
}

std::string LocaleDecimalSeparator() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return DecimalSeparatorForLocale(value);
    }
    return ".";
}

Device::Device(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {
    std::error_code ec;
    // The error_code overload keeps a failure from throwing: the object is still built, and a
    // device id that cannot be stored then lasts for the run.
    std::filesystem::create_directories(dataDir_, ec);
    if (ec)
        log::Line("Device: cannot create the data folder ", dataDir_.string(), ": ", ec.message());
}

Device::~Device() {
    // Collects openers that have already exited without waiting for the rest, so closing the game
    // is not held up by a running browser.
    ReapChildren(false);
}

const std::string& Device::DeviceId() {
    if (deviceId_) return *deviceId_;
    const std::filesystem::path file = dataDir_ / kDeviceIdFile;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file);
        std::string text;
        std::getline(in, text);
        // Trailing white space is dropped, so a carriage return left by an editor does not
        // invalidate the id. A file that cannot be read leaves the text empty, which fails the
        // check below.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        if (IsDeviceId(text)) return *(deviceId_ = text);
        // Never delete what the player's folder holds: keep it aside and say so.
        const std::filesystem::path aside = dataDir_ / (std::string(kDeviceIdFile) + ".bad");
        std::filesystem::rename(file, aside, ec);
        log::Line("Device: ", file.string(), " does not hold a device id; kept as ", aside.string(),
                  ec ? " (could not be moved: " + ec.message() + ")" : "");
    }
    // Set before anything is written, so each later call in this run returns the same id even when
    // storing it fails.
    deviceId_ = NewDeviceId();
    // Written beside and renamed into place, so a crash never leaves half an id.
    const std::filesystem::path temp = dataDir_ / (std::string(kDeviceIdFile) + ".tmp");
    {
        std::ofstream out(temp, std::ios::trunc);
        out << *deviceId_ << '\n';
        // Closed before the check because buffered output may reach the disk only now; a full disk
        // could otherwise go unnoticed and an incomplete file be renamed into place.
        out.close();
        if (!out) {
            log::Line("Device: cannot write ", temp.string(),
                      "; the device id lasts for this run only");
            return *deviceId_;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) log::Line("Device: cannot store the device id in ", file.string(), ": ", ec.message());
    return *deviceId_;
}

glm::ivec2 Device::ScreenSize(const World& world) {
    return {world.screenWidth, world.screenHeight};
}

bool Device::OpenURL(const std::string& url) {
    ReapChildren(false);
    const std::string lower = Lower(url.substr(0, 8));
    // The required prefix also means that the argument cannot begin with a dash and be read by the
    // opener as an option.
    const bool schemeOk = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
                          lower.rfind("mailto:", 0) == 0;
    const bool clean =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (!schemeOk || !clean) {
        log::Line("Device: not opening '", clean ? url : std::string("(unprintable)"),
                  "': only http, https and mailto links are opened");
        return false;
    }
    // The argument list must end with a null pointer. The casts only satisfy the C signature; the
    // strings belong to linkOpener and url, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(linkOpener.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself instead of setting errno,
    // which is why rc is what gets turned into a message.
    const int rc = posix_spawnp(&pid, linkOpener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log::Line("Device: cannot start ", linkOpener, " to open ", url, " (",
                  std::generic_category().message(rc), "); install xdg-utils");
        return false;
    }
    // Kept so that ReapChildren can collect the exit status; until then an exited child stays
    // behind as a zombie. True means only that the opener started, as its exit status is not
    // examined.
    children_.push_back(pid);
    log::Line("Device: opening ", url);
    return true;
}

void Device::WaitForOpeners() {
    ReapChildren(true);
}

// Removes from the list each child that has ended. Without wait, waitpid returns 0 for a child
// still running, which keeps it; a process id or an error such as "no such child" removes it.
void Device::ReapChildren(bool wait) {
    std::erase_if(children_, [wait](int pid) {
        int status = 0;
        pid_t rc;
        do {
            rc = waitpid(pid, &status, wait ? 0 : WNOHANG);
        } while (rc < 0 && errno == EINTR);
        return rc != 0;
    });
}

void Device::Vibrate() {
    ++vibrations_;
    log::Line("Device: vibrate");
}

// Lives on the heap so that the sink can hold a stable pointer to it. A sink of 0 tells the
// destructor that nothing was registered.
struct LogFile::State {
    std::ofstream out;
    log::SinkId sink = 0;
    std::string writeError;
};

LogFile::LogFile(const std::filesystem::path& file) : state_(std::make_unique<State>()) {
    state_->out.open(file, std::ios::app);
    opened_ = bool(state_->out);
    if (!opened_) return;
    state_->sink = log::AddSink([state = state_.get()](std::string_view line) {
        // After the first failure the later lines are skipped, so the recorded reason remains that
        // of the first lost line.
        if (!state->writeError.empty()) return;
        // Streams report only that they failed, so errno is cleared first; a non-zero value
        // afterwards then comes from this write and not from earlier work.
        errno = 0;
        state->out << line << '\n';
        // Flushing at each line hands it to the system at once, so it survives a crash of the game
        // and a failure shows up at the line it concerns.
        state->out.flush();
        if (!state->out) state->writeError = errno ? std::strerror(errno) : "write failed";
    });
}

const std::string& LogFile::writeError() const {
    return state_->writeError;
}

LogFile::~LogFile() {
    // The sink holds a raw pointer to the state, so it must be removed before the members are
    // destroyed, which happens after this body.
    if (state_ && state_->sink) log::RemoveSink(state_->sink);
}

}  // namespace platform::device
