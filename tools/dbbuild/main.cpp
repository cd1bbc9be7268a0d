// bg_dbbuild --namespace NAME --version N --out FILE SOURCE.tsv... [--translation LANGUAGE.tsv]...
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tools/dbbuild/TsvLoader.h"

// Returns 0 for a finished build, even one with warnings, 1 when the build throws and 2 for wrong
// arguments. Sources and translations keep their command-line order, and options may stand between
// them.
int main(int argc, char** argv) {
    std::string nameSpace;
    int version = 1;
    std::filesystem::path out;
    std::vector<std::filesystem::path> sources;
    std::vector<std::filesystem::path> translations;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, matches none of the option branches and, as it
        // starts with '-', is no source either, so it ends as an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--namespace" && hasValue) {
            nameSpace = argv[++i];
        } else if (arg == "--version" && hasValue) {
            version = std::atoi(argv[++i]);
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--translation" && hasValue) {
            translations.emplace_back(argv[++i]);
        } else if (!arg.empty() && arg.front() != '-') {
            sources.emplace_back(arg);
        } else {
            std::cerr << "bg_dbbuild: unknown argument '" << arg << "'\n";
            return 2;
        }
    }
    // Only the namespace and the output are required: the version falls back to 1, and an empty
    // source list still builds the tables.
    if (nameSpace.empty() || out.empty()) {
        std::cerr << "usage: bg_dbbuild --namespace NAME --version N --out FILE SOURCE.tsv... "
                     "[--translation LANGUAGE.tsv]...\n";
        return 2;
    }
    try {
        // A language left incomplete only stays out of the game's choices, so the build goes on.
        for (const std::string& warning :
             dbbuild::BuildDatabase(nameSpace, version, out, sources, translations))
            std::cerr << "bg_dbbuild: warning: " << warning << "\n";
    } catch (const std::exception& e) {
        // SourceError lands here too, with its file and line already in the message.
        std::cerr << "bg_dbbuild: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
