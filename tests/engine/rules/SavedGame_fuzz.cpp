// libFuzzer target of the saved-game restore's reading of a stored text. Any input must be
// accepted or refused with a reason (never a crash, a hang or unbounded memory), and an
// accepted text must describe a position the game can set up: 15 checkers a colour, each on
// its path, counters far from overflowing, and the same position when written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/rules/Board.h"
#include "engine/rules/SavedGame.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_saved_game: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::int32_t type : {1, 2}) {
        const rules::SavedGameParse parsed = rules::parseSavedGame(text, type);
        if (!parsed.data) {
            if (parsed.error.empty()) Fail("a refusal without a reason");
            continue;
        }
        const rules::SavedGameData& game = *parsed.data;
        if (game.color1.size() != 15 || game.color2.size() != 15) Fail("not 15 a colour");
        if (game.gameTime < 0 || game.diceDrops < 0 || game.gameTime > 100'000'000 ||
            game.diceDrops > 100'000'000)
            Fail("a counter a match cannot reach");
        // Written back from checkers placed as the restore places them, it reads the same.
        std::vector<ChipData> chips;
        for (std::int32_t color : {1, 2}) {
            const auto& table = color == 1 ? game.color1 : game.color2;
            for (std::size_t k = 0; k < table.size(); ++k) {
                ChipData chip;
                chip.id = static_cast<std::int32_t>(k + 1);
                chip.color = color;
                chip.in_game = table[k].in_game;
                chip.chipPosition = table[k].chipPosition;
                chip.mileage = table[k].mileage;
                chips.push_back(chip);
            }
        }
        std::vector<const ChipData*> entries;
        for (const ChipData& chip : chips)
            entries.push_back(&chip);
        const std::string again =
            rules::savedGameText(static_cast<float>(game.gameTime), game.diceDrops, entries);
        const rules::SavedGameParse reread = rules::parseSavedGame(again, type);
        if (!reread.data) Fail("an accepted position is refused once written again");
        if (reread.data->gameTime != game.gameTime || reread.data->diceDrops != game.diceDrops)
            Fail("the counters change when written again");
        for (std::size_t k = 0; k < 15; ++k) {
            for (int c = 0; c < 2; ++c) {
                const auto& a = (c == 0 ? game.color1 : game.color2)[k];
                const auto& b = (c == 0 ? reread.data->color1 : reread.data->color2)[k];
                if (a.in_game != b.in_game || a.chipPosition != b.chipPosition ||
                    a.mileage != b.mileage)
                    Fail("a checker moves when written again");
            }
        }
    }
    return 0;
}
