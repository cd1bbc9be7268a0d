#include "apps/backgammon/Options.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "apps/backgammon/Version.h"

namespace app {

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;

    CLI::App cli{"A 3D backgammon game against a computer opponent.", "backgammon"};
    cli.set_version_flag("--version", std::string("backgammon ") + kVersion);
    cli.add_flag("--headless", o.headless,
                 "No window and no sound; a virtual clock stepped as "
                 "fast as the CPU allows");
    cli.add_option("--frames", o.frames, "Stop after N frames");
    cli.add_option("--seed", o.seed, "Seed every random draw of the run");
    cli.add_option("--time-scale", o.timeScale, "Speed of the game clock")
        ->check(CLI::Range(0.0f, 100.0f));
    cli.add_option("--data-dir", o.dataDir, "The persistent data folder");
    cli.add_option("--log", o.logFile, "Also write the debug log to FILE");
    std::string language;
    cli.add_option("--lang", language, "Interface language by name, instead of the locale's")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return LanguageFromName(value)
                           ? std::string()
                           : "unknown language '" + value + "'; valid names: " + LanguageNames();
            },
            "NAME"));
    cli.add_flag("--no-sound", o.noSound, "No sound effects in this run (nothing is stored)");
    cli.add_flag("--no-music", o.noMusic, "No music in this run (nothing is stored)");

    try {
        cli.parse(argc, argv);
        if (!language.empty()) o.language = LanguageFromName(language);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        result.exitStatus = 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        result.exitStatus = 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "backgammon: " << e.what() << " (see --help)\n";
        result.exitStatus = 2;
    }
    return result;
}

}  // namespace app
