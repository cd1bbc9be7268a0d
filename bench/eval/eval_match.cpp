// Plays whole games of one side against another through the rules alone and prints the first
// side's wins with a 95 % interval; with --times, the time of each of the first side's decisions
// on this core, by the clock and by the thread's processor time; with --decisions FILE, every
// decision of the first side as one line for the judge:
//   gameType player die1 die2 before end [legal end ...]
// (positions as 27 signed counts joined by commas), only where the throw has two or more plays.
// With --serve it plays no games: it reads lines "choose|plays gameType player die1 die2 round
// position" and answers each with the first side's end position, or every legal end position,
// on one line: the judge's games against another program.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "engine/eval/Match.h"
#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace {

// Reads the counts in order, "2,-1,0" giving 2, then -1, then 0. After the last comma the length
// passed to substr is huge, which takes the rest of the text. With too few numbers stoi gets an
// empty string and throws; numbers beyond the array are ignored.
eval::Position parse(int32_t gameType, const std::string& counts) {
    eval::Position p;
    p.gameType = gameType;
    std::size_t at = 0;
    for (std::size_t i = 0; i < p.at.size(); ++i) {
        const std::size_t comma = counts.find(',', at);
        p.at[i] = static_cast<int8_t>(std::stoi(counts.substr(at, comma - at)));
        at = comma == std::string::npos ? counts.size() : comma + 1;
    }
    return p;
}

// The inverse of parse(). It writes no spaces, so a position stays one word in a line whose fields
// are split at spaces.
std::string text(const eval::Position& p) {
    std::string out;
    for (std::size_t i = 0; i < p.at.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(p.at[i]);
    }
    return out;
}

// The processor time of the calling thread: on a loaded machine the clock on the wall also
// counts the time other programs had the core.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

}  // namespace

// Checks the options and loads the evaluator, then either answers questions until the input ends
// or shares the games out to threads, joins them and prints the totals.
int main(int argc, char** argv) {
    CLI::App app{"Games of the trained player's levels"};
    int32_t gameType = 1;
    std::string side = "5";
    std::string against = "table";
    int32_t games = 100;
    uint64_t seed = 1;
    int32_t threads = 1;
    std::string dir = "content/eval";
    std::string decisions;
    bool times = false;
    bool serve = false;
    std::string search;
    bool recordSecond = false;
    app.add_option("--game-type", gameType)->check(CLI::Range(1, 2));
    app.add_option("--side", side, "1...5, strong or table: plays colour 1");
    app.add_option("--against", against, "1...5, strong or table: plays colour 2");
    app.add_option("--games", games);
    app.add_option("--seed", seed);
    app.add_option("--threads", threads)->check(CLI::Range(1, 16));
    app.add_option("--weights-dir", dir);
    app.add_option("--decisions", decisions, "file for the first side's decisions");
    app.add_flag("--times", times, "time the first side's decisions");
    app.add_flag("--serve", serve, "answer positions on stdin instead of playing games");
    app.add_flag("--record-second", recordSecond,
                 "time and write the second side's decisions instead of the first's: how the "
                 "rule table, which plays colour 2 only, is judged");
    app.add_option("--search", search,
                   "look,window,positions[,deep,deepWindow]: the first side's search instead of "
                   "its level's, to try one before a level takes it");
    CLI11_PARSE(app, argc, argv);
    std::optional<eval::SearchBudget> trial;
    if (!search.empty()) {
        eval::SearchBudget b;
        // sscanf returns how many fields it filled. Three are required; the two deep ones keep the
        // defaults of SearchBudget when left out.
        if (std::sscanf(search.c_str(), "%d,%f,%ld,%d,%f", &b.lookAhead, &b.window, &b.positions,
                        &b.deepLook, &b.deepWindow) < 3) {
            std::cerr << "bench_eval_match: --search wants look,window,positions[,deep,window]\n";
            return 1;
        }
        trial = b;
    }

    std::string error;
    // A failed load is only reported here. It ends the program once a numbered level is asked for,
    // so table and strong can play without weights. The threads share this one evaluator, which is
    // const.
    std::shared_ptr<const eval::Evaluator> evaluator =
        eval::Evaluator::LoadShipped(dir, gameType, &error);
    if (!error.empty()) std::cerr << "bench_eval_match: " << error << "\n";
    // Turns a side's name into a policy; any name but table and strong is read as a level's
    // number.
    auto policy = [&](const std::string& name) -> eval::TurnPolicy {
        if (name == "table") return eval::ruleTablePolicy();
        if (name == "strong") return eval::strongPolicy();
        if (!evaluator) {
            std::cerr << "bench_eval_match: no evaluator\n";
            std::exit(1);
        }
        eval::Level lvl = eval::level(std::stoi(name));
        // The level is a local copy, so the trial changes no stored level. Both of its searches
        // are replaced, which makes the trial count for either game type.
        if (trial && name == side) lvl.classicSearch = lvl.longSearch = *trial;
        return eval::trainedPolicy(evaluator, lvl);
    };
    if (against != "table" && side == "table") {
        std::cerr << "bench_eval_match: the rule table plays colour 2 only\n";
        return 1;
    }
    if (serve) {
        const eval::TurnPolicy first = policy(side);
        platform::Random random(seed);
        std::string command;
        int32_t type = 0, player = 0, d1 = 0, d2 = 0, round = 0;
        std::string counts;
        // Ends at the end of the input or at the first field that does not parse. Any command
        // other than "plays" is answered as a choice.
        while (std::cin >> command >> type >> player >> d1 >> d2 >> round >> counts) {
            const eval::Position position = parse(type, counts);
            if (command == "plays") {
                std::string line;
                for (const eval::Play& p : eval::legalPlays(position, player, d1, d2, round))
                    line += (line.empty() ? "" : " ") + text(p.end);
                // endl flushes, which matters here: the program asking waits for this line before
                // it sends its next question.
                std::cout << line << std::endl;
                continue;
            }
            eval::Board board;
            board.Load(position, player, d1, d2, round);
            // The policy plays on the board's own state, so the end position is read back from
            // there. The generator carries on from question to question, so an answer that draws
            // from it depends on those before.
            first(board.state, random);
            std::cout << text(eval::Position::FromState(board.state)) << std::endl;
        }
        return 0;
    }
    // Guards the totals, both time lists and the output file, which all threads write to.
    std::mutex lock;
    std::ofstream out;
    // The threads later test whether this file is open to decide if they record decisions.
    if (!decisions.empty()) out.open(decisions);
    std::vector<double> spent;
    std::vector<double> spentCpu;
    int32_t won = 0;
    int32_t played = 0;
    // One thread's share, dealt out by stride: of 10 games on 4 threads, thread 1 plays games 1, 5
    // and 9. Each thread makes policies of its own.
    auto work = [&](int32_t t) {
        const eval::TurnPolicy first = policy(side);
        const eval::TurnPolicy second = policy(against);
        const eval::TurnPolicy& watched = recordSecond ? second : first;
        for (int32_t g = t; g < games; g += threads) {
            const bool recording = times || out.is_open();
            // A game collects its results in these and hands them over once it is finished, so no
            // decision is timed while waiting for the lock.
            std::vector<double> mine;
            std::vector<double> mineCpu;
            std::vector<std::string> lines;
            // Wraps the watched policy without changing its play. The position before must be
            // copied first, because the policy changes the state in place.
            const eval::TurnPolicy timed = [&](rules::MatchState& s, platform::Random& random) {
                const eval::Position before = eval::Position::FromState(s);
                std::vector<eval::Play> plays;
                // The legal plays are listed before the clocks start, so their cost is not counted
                // as the policy's.
                if (out.is_open()) plays = eval::legalPlays(s);
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = threadCpuMs();
                watched(s, random);
                mine.push_back(std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
                mineCpu.push_back(threadCpuMs() - cpuStart);
                // Without an output file the list is empty, so no line is made. The player and
                // dice are read after the play and rely on the policy leaving them as they were.
                if (plays.size() > 1) {
                    std::string line =
                        std::to_string(gameType) + " " + std::to_string(s.currentPlayer) + " " +
                        std::to_string(s.diceValue1) + " " + std::to_string(s.diceValue2) + " " +
                        text(before) + " " + text(eval::Position::FromState(s));
                    for (const eval::Play& p : plays)
                        line += " " + text(p.end);
                    lines.push_back(line);
                }
            };
            // Each game gets a seed from its own number, not its thread's: seed 1 and game 5 give
            // 1000008. The number of threads thus does not change a game's random stream, and
            // neighbouring seeds share none below 1,000,003 games.
            platform::Random random(seed * 1000003ull + static_cast<uint64_t>(g));
            // When recording, exactly one side is replaced by the wrapper; otherwise both play
            // bare and nothing is measured.
            const eval::TurnPolicy& one = recording && !recordSecond ? timed : first;
            const eval::TurnPolicy& two = recording && recordSecond ? timed : second;
            const int32_t w = eval::playGame(gameType, one, two, random);
            // Taken only after the game. The lines of one game stay together in the file, but the
            // order of the games depends on which thread finishes first.
            std::lock_guard<std::mutex> guard(lock);
            ++played;
            // Any result other than 1 still counts as played, and so lowers the first side's rate.
            if (w == 1) ++won;
            spent.insert(spent.end(), mine.begin(), mine.end());
            spentCpu.insert(spentCpu.end(), mineCpu.begin(), mineCpu.end());
            for (const std::string& l : lines)
                out << l << "\n";
        }
    };
    std::vector<std::thread> pool;
    for (int32_t t = 0; t < threads; ++t)
        pool.emplace_back(work, t);
    // The totals below are read without the lock, which is only right once every thread has ended.
    for (std::thread& th : pool)
        th.join();
    const double p = played ? static_cast<double>(won) / played : 0.0;
    // The normal approximation again: 60 wins of 100 give 1.96 * sqrt(0.24 / 100), about 0.096,
    // printed as 50.4-69.6 %. With no games played both figures are 0.
    const double h = played ? 1.96 * std::sqrt(p * (1 - p) / played) : 0.0;
    std::printf("type %d: %s against %s: %d of %d = %.1f %% (95 %%: %.1f-%.1f %%)\n", gameType,
                side.c_str(), against.c_str(), won, played, 100 * p, 100 * (p - h), 100 * (p + h));
    // Times are also collected when only decisions are written, but they are printed just for
    // --times.
    if (times && !spent.empty()) {
        std::sort(spent.begin(), spent.end());
        // The two lists are sorted apart, so the clock's median and the processor's may belong to
        // different decisions. For 200 entries the indexes below are 100 and 198, and they stay
        // inside the list for any size above 0.
        std::sort(spentCpu.begin(), spentCpu.end());
        std::printf(
            "decisions: %zu, median %.2f ms, 99th %.2f ms, worst %.2f ms; on the deciding "
            "thread's processor time: median %.2f ms, 99th %.2f ms, worst %.2f ms\n",
            spent.size(), spent[spent.size() / 2], spent[spent.size() * 99 / 100], spent.back(),
            spentCpu[spentCpu.size() / 2], spentCpu[spentCpu.size() * 99 / 100], spentCpu.back());
    }
    return 0;
}
