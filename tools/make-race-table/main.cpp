// Writes the one-sided bear-off table of a game type: make-race-table --game-type 1 --out FILE.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "engine/eval/RaceTable.h"

int main(int argc, char** argv) {
    CLI::App app{"Generates the bear-off race table of a game type"};
    int32_t gameType = 1;
    std::string out;
    app.add_option("--game-type", gameType, "1 classic, 2 long")->check(CLI::Range(1, 2));
    app.add_option("--out", out, "the table file")->required();
    // Returns from main on bad arguments or --help, before the table is generated.
    CLI11_PARSE(app, argc, argv);
    // The callback redraws one line: the carriage return goes back to its start, and with no line
    // break the text needs the flush to show. A share of 0.25 prints as 25 %.
    const eval::RaceTable table = eval::RaceTable::Generate(gameType, [](double share) {
        std::printf("\r%.0f %%", 100.0 * share);
        std::fflush(stdout);
    });
    std::string error;
    if (!table.Save(out, &error)) {
        std::cerr << "\nmake-race-table: " << error << "\n";
        return 1;
    }
    std::printf("\rmake-race-table: wrote %s\n", out.c_str());
    return 0;
}
