/*
 * Fills run options from a JSON settings file beneath whatever the command line already chose.
 * ApplySettingsFile reads the file, Read turns the text into a FileSettings, and only then are
 * values merged into Options. A bad value throws Refused, which is caught before the merge, so a
 * refused file leaves Options exactly as it was. The caller must merge before it picks the server
 * or opens the window, since both read the merged options.
 */
#include "apps/backgammon/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "apps/backgammon/Options.h"
#include "data/Language.h"

namespace app {
namespace {

using Json = nlohmann::json;

// Far above any real settings file; a bigger one is not one.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

// An empty optional means the key was absent, so the merge can tell "not set" from a set false.
struct FileSettings {
    std::optional<std::string> server;
    std::optional<bool> embeddedServer;
    std::optional<std::pair<int, int>> window;
    std::optional<bool> fullscreen;
    std::optional<Language> language;
    std::string siteLink, mailLink, policyLink;
};

// Thrown with what is wrong; caught below, so no settings of a wrong file apply.
struct Refused {
    std::string why;
};

// The type check has to come first: get on another JSON type throws the library's own exception,
// which ApplySettingsFile does not catch. A null value is refused as well.
std::string Text(const Json& value, const std::string& key) {
    if (!value.is_string()) throw Refused{"\"" + key + "\" must be a text"};
    return value.get<std::string>();
}

// A link of the about window: a web address, or for the e-mail one a mailto: address, and
// nothing a desktop opener could take for something else.
std::string Link(const Json& value, const std::string& key, bool mail) {
    const std::string url = Text(value, key);
    const bool scheme = mail ? url.rfind("mailto:", 0) == 0
                             : url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    // The unsigned parameter matters: where char is signed, a UTF-8 byte such as 0xC3 would be
    // -61, count as <= 0x20 and be refused.
    const bool clean = std::none_of(url.begin(), url.end(),
                                    [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    if (!scheme || !clean || url.size() > 2000)
        throw Refused{
            "\"" + key + "\": expected " +
            (mail ? std::string("a mailto: address") : std::string("an http or https address")) +
            " without spaces"};
    return url;
}

bool Flag(const Json& value, const std::string& key) {
    if (!value.is_boolean()) throw Refused{"\"" + key + "\" must be true or false"};
    return value.get<bool>();
}

FileSettings Read(const std::string& text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." without the
        // library's tag.
        std::string what = e.what();
        // Cuts only when the message starts with the tag, so a "] " further on in an untagged
        // message stays.
        if (const auto tag = what.find("] "); what.rfind("[json.", 0) == 0 && tag != what.npos)
            what = what.substr(tag + 2);
        throw Refused{"not JSON: " + what};
    }
    if (!root.is_object()) throw Refused{"expected a JSON object { ... }"};
    FileSettings s;
    // The library keeps objects sorted by key, so of several wrong settings the alphabetically
    // first is reported, whatever their order in the file.
    for (const auto& [key, value] : root.items()) {
        if (key == "server") {
            const std::string url = Text(value, key);
            if (const std::string problem = ServerUrlProblem(url); !problem.empty())
                throw Refused{"\"server\": " + problem};
            s.server = url;
        } else if (key == "embedded_server") {
            s.embeddedServer = Flag(value, key);
        } else if (key == "window") {
            int w = 0, h = 0;
            if (!ParseWindowSize(Text(value, key), w, h))
                throw Refused{
                    "\"window\": expected \"WxH\" from 64x64 to 16384x16384, for "
                    "example \"1280x720\""};
            s.window = std::make_pair(w, h);
        } else if (key == "fullscreen") {
            s.fullscreen = Flag(value, key);
        } else if (key == "language") {
            const std::string name = Text(value, key);
            if (const std::string problem = LanguageProblem(name); !problem.empty())
                throw Refused{"\"language\": " + problem};
            // Converted only after LanguageProblem has accepted the name.
            s.language = LanguageFromName(name);
        } else if (key == "site_link") {
            s.siteLink = Link(value, key, false);
        } else if (key == "mail_link") {
            s.mailLink = Link(value, key, true);
        } else if (key == "policy_link") {
            s.policyLink = Link(value, key, false);
        } else {
            throw Refused{"unknown setting \"" + key +
                          "\" (known: server, embedded_server, window, fullscreen, language, "
                          "site_link, mail_link, policy_link)"};
        }
    }
    return s;
}

}  // namespace

std::string ApplySettingsFile(const std::filesystem::path& file, Options& options) {
    std::error_code error;
    // No file is the normal case and gives no message; a failed existence check ends here too.
    if (!std::filesystem::exists(file, error)) return std::string();
    const auto problem = [&file](const std::string& why) {
        return "Settings: " + file.string() + " not used (" + why +
               "); the defaults apply and the file is left as it is";
    };
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return problem(error.message());
    // 65536 bytes still pass, 65537 do not. Checked before reading, so a huge file is never
    // loaded.
    if (size > kMaxBytes) return problem("larger than " + std::to_string(kMaxBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.is_open()) return problem("cannot be read");

    FileSettings s;
    try {
        // An empty file fails here as well, because empty text is not JSON.
        s = Read(text.str());
    } catch (const Refused& refused) {
        return problem(refused.why);
    }
    // Either command-line choice sets aside both server keys. Otherwise a "server" address wins
    // over "embedded_server", and only an explicit false turns the run offline; an absent key or
    // true changes nothing.
    if (!options.server && !options.offline) {
        if (s.server) {
            options.server = s.server;
        } else if (s.embeddedServer == false) {
            options.offline = true;
        }
    }
    // A window size from the command line also blocks the file's fullscreen, so --window 800x600
    // stays a window even if the file says true. With --fullscreen alone, the file's size still
    // applies.
    if (!options.given.window) {
        if (s.window) {
            options.windowWidth = s.window->first;
            options.windowHeight = s.window->second;
        }
        if (!options.given.fullscreen && s.fullscreen) options.fullscreen = *s.fullscreen;
    }
    if (!options.language) options.language = s.language;
    options.siteLink = s.siteLink;
    options.mailLink = s.mailLink;
    options.policyLink = s.policyLink;
    return std::string();
}

}  // namespace app
