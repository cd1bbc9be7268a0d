#pragma once

#include <filesystem>
#include <string>

#include "apps/backgammon/Options.h"

namespace app {

// The file in the data folder that holds what a packager or player sets once instead of on every
// command line: {"server": URL, "embedded_server": true|false, "window": "WxH",
// "fullscreen": true|false, "language": NAME, "site_link": URL, "mail_link": "mailto:...",
// "policy_link": URL}, every member optional. The links are the about window's; unset, their
// buttons are not shown.
inline constexpr const char* kSettingsFileName = "settings.json";

// Takes the settings of `file` into `options` where the command line did not give them: an
// option given wins over the file. --server and --offline both stand for the file's "server" and
// "embedded_server" ("embedded_server": false without a "server" is a run offline); --window also
// stands for "fullscreen", so a window asked for on the command line is a window. A missing file
// changes nothing. A file that is not a valid settings file as a whole changes nothing either,
// and the one line returned says what is wrong with it; the file is only ever read, so the
// player's text survives to be fixed.
std::string ApplySettingsFile(const std::filesystem::path& file, Options& options);

}  // namespace app
