// bg_dbbuild --namespace NAME --version N --out FILE SOURCE.tsv...
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tools/dbbuild/TsvLoader.h"

int main(int argc, char** argv) {
    std::string nameSpace;
    int version = 1;
    std::filesystem::path out;
    std::vector<std::filesystem::path> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--namespace" && hasValue) {
            nameSpace = argv[++i];
        } else if (arg == "--version" && hasValue) {
            version = std::atoi(argv[++i]);
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (!arg.empty() && arg.front() != '-') {
            sources.emplace_back(arg);
        } else {
            std::cerr << "bg_dbbuild: unknown argument '" << arg << "'\n";
            return 2;
        }
    }
    if (nameSpace.empty() || out.empty()) {
        std::cerr << "usage: bg_dbbuild --namespace NAME --version N --out FILE SOURCE.tsv...\n";
        return 2;
    }
    try {
        dbbuild::BuildDatabase(nameSpace, version, out, sources);
    } catch (const std::exception& e) {
        std::cerr << "bg_dbbuild: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
