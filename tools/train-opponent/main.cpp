// Trains the evaluator of one game type by self-play and writes its weights file.
//
//   train-opponent --game-type 1 --games 200000 --threads 6 --checkpoint /tmp/classic.ckpt
//                  --out content/eval/classic.weights --curve bench/eval-curve-classic.csv
//
// Resumes from the checkpoint when it exists; a seed and a thread count give the same weights.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/eval/Features.h"
#include "engine/eval/Training.h"
#include "platform/core/Random.h"

// Trains a network by self-play up to a total number of games and saves it. The network is either
// loaded from the checkpoint or filled with random weights, then handed to the trainer, which owns
// it from there on. A callback passed to the trainer prints progress, saves checkpoints and
// measures strength. Its schedule, the resume point and the remaining work all follow the
// network's own count of trained games, so a resumed run continues the same timetable.
int main(int argc, char** argv) {
    CLI::App app{"Self-play training of the backgammon evaluator"};
    int32_t gameType = 1;
    uint64_t games = 100000;
    int32_t hidden = 64;
    uint64_t checkEvery = 10000;
    int32_t checkGames = 400;
    uint64_t checkpointEvery = 5000;
    std::string checkpoint;
    std::string out;
    std::string curve;
    eval::TrainConfig config;
    app.add_option("--game-type", gameType, "1 classic, 2 long")->check(CLI::Range(1, 2));
    app.add_option("--games", games, "games to reach in total");
    app.add_option("--threads", config.threads, "threads")->check(CLI::Range(1, 64));
    app.add_option("--seed", config.seed, "seed of the games and of the first weights");
    app.add_option("--hidden", hidden, "hidden units of a new network")->check(CLI::Range(1, 1024));
    app.add_option("--alpha", config.alpha, "learning rate");
    app.add_option("--lambda", config.lambda, "trace decay")->check(CLI::Range(0.0, 1.0));
    app.add_flag("--sum-threads", config.sumThreads,
                 "join a round's threads by the sum of their changes, not the mean");
    app.add_option("--check-every", checkEvery, "games between checks against the rule table");
    app.add_option("--check-games", checkGames, "games of each check");
    app.add_option("--checkpoint", checkpoint, "checkpoint file: resumed from, written to");
    app.add_option("--checkpoint-every", checkpointEvery, "games between checkpoints");
    app.add_option("--out", out, "the weights file to write at the end")->required();
    app.add_option("--curve", curve, "CSV file the checks are appended to");
    // Returns from main when parsing fails or help is requested. Options left out keep the values
    // their variables were initialised with.
    CLI11_PARSE(app, argc, argv);

    // A loaded checkpoint replaces this whole object, so --hidden shapes only a network that
    // starts from random weights.
    eval::Network net(gameType, eval::kInputs, hidden);
    bool resumed = false;
    if (!checkpoint.empty() && std::filesystem::exists(checkpoint)) {
        std::string error;
        std::optional<eval::Network> loaded = eval::Network::Load(checkpoint, &error);
        // The null test comes first because gameType can be read only from a loaded network.
        // Refusing here leaves the curve and weights files untouched.
        if (!loaded || loaded->gameType != gameType) {
            std::cerr << "train-opponent: refusing checkpoint: "
                      << (loaded ? "another game type" : error) << "\n";
            return 1;
        }
        net = std::move(*loaded);
        resumed = true;
    } else {
        platform::Random random(config.seed);
        net.Randomize(random);
    }
    std::cout << "train-opponent: game type " << gameType << ", " << net.hidden()
              << " hidden units, " << (resumed ? "resumed at " : "new, ") << net.gamesTrained
              << " games, " << config.threads << " threads" << std::endl;

    std::ofstream curveFile;
    if (!curve.empty()) {
        // Must be tested before opening, since append mode creates a missing file. A resumed run
        // then adds rows without a second header.
        const bool fresh = !std::filesystem::exists(curve);
        curveFile.open(curve, std::ios::app);
        if (fresh) curveFile << "games,seconds,share_vs_rule_table,plain_error\n";
    }
    const std::vector<eval::Labelled> plain = eval::plainPositions(gameType);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Taken before the network is moved away; the speed below counts only games played since this
    // point.
    const uint64_t first = net.gamesTrained;
    auto lastReport = start;
    // Whole intervals already passed. Comparing quotients works even if the count skips the exact
    // multiple: with an interval of 10000 and a resume at 25000 this is 2, stays 2 at 29990, and
    // becomes 3 at 30010, which triggers a check.
    uint64_t lastCheck = net.gamesTrained / checkEvery;
    uint64_t lastCheckpoint = net.gamesTrained / checkpointEvery;
    auto save = [&](const eval::Network& n, const std::string& path) {
        std::string error;
        if (!n.Save(path, &error)) std::cerr << "train-opponent: " << error << "\n";
    };
    eval::Trainer trainer(config, std::move(net));
    // --games is a total, not an addition: 200000 with 150000 already trained leaves 50000. The
    // comparison keeps the unsigned subtraction from wrapping when the target is already passed.
    const uint64_t todo =
        games > trainer.net().gamesTrained ? games - trainer.net().gamesTrained : 0;
    trainer.Train(todo, [&](const eval::Trainer& t) {
        const eval::Network& n = t.net();
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - start).count();
        if (now - lastReport > std::chrono::seconds(10)) {
            lastReport = now;
            const double rate = static_cast<double>(n.gamesTrained - first) / seconds;
            // The min stops the unsigned difference from wrapping once the count exceeds the
            // target. With 30000 games left at 50 games/s this gives 600 seconds, printed as 10
            // min.
            const double left =
                rate > 0 ? static_cast<double>(games - std::min(games, n.gamesTrained)) / rate : 0;
            std::printf(
                "%llu games, %.1f games/s, %.0f plies/game, about %.0f min left\n",
                static_cast<unsigned long long>(n.gamesTrained), rate,
                static_cast<double>(t.plies()) / static_cast<double>(n.gamesTrained - first),
                left / 60.0);
            std::fflush(stdout);
        }
        if (!checkpoint.empty() && n.gamesTrained / checkpointEvery != lastCheckpoint) {
            lastCheckpoint = n.gamesTrained / checkpointEvery;
            save(n, checkpoint);
        }
        if (n.gamesTrained / checkEvery != lastCheck) {
            lastCheck = n.gamesTrained / checkEvery;
            const double share = eval::winShareAgainstRuleTable(n, checkGames, 777);
            const float error = eval::meanSquaredError(n, plain);
            std::printf(
                "check at %llu games: %.1f %% won against the rule table, plain error %.4f\n",
                static_cast<unsigned long long>(n.gamesTrained), 100.0 * share, error);
            std::fflush(stdout);
            if (curveFile) {
                // The share is stored as a fraction, so 0.55 here is 55.0 % on the console.
                // Seconds restart from zero in a resumed run. Ending with endl flushes each row,
                // keeping finished checks on file if the run is stopped.
                curveFile << n.gamesTrained << "," << seconds << "," << share << "," << error
                          << std::endl;
            }
        }
    });
    // Stores the games since the last periodic checkpoint too, so a later run with a larger
    // --games continues from the final count.
    if (!checkpoint.empty()) save(trainer.net(), checkpoint);
    save(trainer.net(), out);
    std::cout << "train-opponent: wrote " << out << " after " << trainer.net().gamesTrained
              << " games" << std::endl;
    return 0;
}
