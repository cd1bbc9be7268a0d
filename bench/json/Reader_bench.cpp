/*
 * Measures the JSON reader and writer on a made-up leaderboard. One builder makes the payload
 * text, and another wraps it as a string member of an answer, so the same data can be parsed as
 * one long escaped string or as a full tree. A third benchmark follows the data through the
 * answer, the tables and the rows, and the last one writes the parsed tree back to text. Inputs
 * are built before the timed loops, and throughput is reported in bytes.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "util/JSONDict.h"
#include "util/JSONList.h"

namespace {

namespace json = platform::json;

// The payload of a getLeaderboards answer: four period tables of rows, grown to about 64 KB.
std::string LeaderboardPayload() {
    std::string payload = R"({"time_left":3725,"action":"getLeaderboards")";
    const char* tables[] = {"day", "week", "month", "total"};
    // The id runs on through all four tables, 1 to 580, while the row number starts again in each.
    // The first "week" row has id 146, so its level is 27, its wins_single 22 and its points
    // 98102.
    int id = 1;
    for (const char* table : tables) {
        payload += ",\"" + std::string(table) + "\":[";
        for (int row = 0; row < 145; ++row, ++id) {
            if (row) payload += ',';
            // Every third id gets a name with multi-byte UTF-8 characters, so the text is not
            // plain ASCII throughout.
            const std::string name =
                id % 3 ? "Player_" + std::to_string(id)
                       : "\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA " + std::to_string(id);
            payload += R"({"id":)" + std::to_string(row + 1) + R"(,"username":")" + name +
                       R"(","level":)" + std::to_string(id % 30 + 1) + R"(,"wins_single":)" +
                       std::to_string(id * 7 % 1000) + R"(,"wins_net":0,"quest":)" +
                       std::to_string(id % 5) + R"(,"points":)" + std::to_string(100000 - id * 13) +
                       R"(,"avatar":)" + std::to_string(id % 48 + 1) + "}";
        }
        payload += ']';
    }
    payload += '}';
    return payload;
}

// The whole HTTP answer: the payload travels as a JSON string inside "data".
std::string LeaderboardAnswer() {
    // Writing the payload as a string value escapes its quotes, so the answer is longer than the
    // payload it carries.
    json::Node answer = json::Node::MakeObject();
    answer.Add("result", json::Node::Number(1));
    answer.Add("data", json::Node(LeaderboardPayload()));
    return json::Write(answer);
}

void BM_ParseAnswer(benchmark::State& state) {
    const std::string text = LeaderboardAnswer();
    for (auto _ : state) {
        auto node = json::Parse(text);
        benchmark::DoNotOptimize(node);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAnswer);

// Here the reader has to build a node for every row and member, where the whole answer holds just
// two members.
void BM_ParsePayloadTree(benchmark::State& state) {
    const std::string text = LeaderboardPayload();
    for (auto _ : state) {
        auto node = json::Parse(text);
        benchmark::DoNotOptimize(node);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParsePayloadTree);

// What the ratings window does with an answer: the answer, its "data" text, each table's text as
// a list, and each row as a map of member texts.
void BM_ReceiverPath(benchmark::State& state) {
    const std::string text = LeaderboardAnswer();
    for (auto _ : state) {
        auto answer = json::Parse(text);
        const std::string data = answer->Find("data")->Value();
        JSONDict::String tables(data);
        std::size_t rows = 0;
        for (const auto& [name, table] : tables) {
            // These two members hold a number and a word, not a list of rows.
            if (name == "time_left" || name == "action") continue;
            for (const std::string& row : JSONList::String(table)) {
                JSONDict::String map(row);
                // Adds up members, not rows: 580 rows of 8 members make 4640. The sum also gives
                // the loop a result that depends on every map.
                rows += map.size();
            }
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReceiverPath);

void BM_WritePayloadTree(benchmark::State& state) {
    // Parsed once outside the loop, so only the writing is timed.
    const auto node = json::Parse(LeaderboardPayload());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json::Write(*node);
        // Already a sum over all iterations, so it is passed on below without multiplying by their
        // number.
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WritePayloadTree);

}  // namespace
