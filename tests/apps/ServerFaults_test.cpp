// The real game against a game server that is gone, slow or answers garbage: each peer a real
// socket on loopback, each run of the executable waited for before the test goes on.

#include <sqlite3.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/GameProcess.h"
#include "tests/platform/net/FaultyPeer.h"
#include "tests/platform/net/StandInServer.h"

namespace {

namespace fs = std::filesystem;
using testing_apps::Slurp;
using testing_apps::TempDir;
using testing_net::FaultyPeer;
using testing_net::PeerBehaviour;

// The server's answer to every request: "data" holds the payload's JSON text as a string.
std::string Protocol(const std::string& payload) {
    std::string escaped;
    for (char c : payload) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return R"({"result":1,"data":")" + escaped + "\"}";
}

// Every variable of the player's store, name to number and text.
std::map<std::string, std::string> Variables(const fs::path& dataDir) {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "metrics.bytes").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return values;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, number, text FROM Variables", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The wins kept unsent follow whether the server answered, which is the point of
        // keeping them; the profile's own values must not.
        if (name == "unsent_wins") continue;
        values[name] =
            std::to_string(sqlite3_column_double(st, 1)) + " " + (text ? text : "(none)");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
}

void Execute(const fs::path& dataDir, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir / "metrics.bytes").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The variables whose values differ, each as "name: before -> after".
std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
    std::string out;
    for (const auto& [name, value] : before) {
        const auto other = after.find(name);
        const std::string now = other == after.end() ? "(missing)" : other->second;
        if (now != value)
            out += name + ": " + value.substr(0, 80) + " -> " + now.substr(0, 80) + "\n";
    }
    for (const auto& [name, value] : after) {
        if (!before.count(name)) out += name + ": (missing) -> " + value.substr(0, 80) + "\n";
    }
    return out;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The longest wall time of a frame in a --frame-stats file, in milliseconds.
double LongestFrame(const fs::path& stats) {
    std::istringstream lines(Slurp(stats));
    std::string line;
    std::getline(lines, line);  // the header
    double longest = 0.0;
    while (std::getline(lines, line)) {
        const auto comma = line.find(',');
        if (comma != std::string::npos)
            longest = std::max(longest, std::stod(line.substr(comma + 1)));
    }
    return longest;
}

const char* kSummary = "{\"matches\":1,\"won\":";

struct PeerCase {
    const char* name;
    // No peer at all: a port with nothing listening.
    bool nothingListens;
    PeerBehaviour behaviour;
    std::string answer;
    // The one line the log gives this kind of failure; empty when the run ends before any
    // request could fail.
    std::string logLine;
    // Also played in a window, where a frame held by a request would show in its wall time.
    bool windowed;
};

std::ostream& operator<<(std::ostream& out, const PeerCase& c) {
    return out << c.name;
}

const std::string kNickname = "Mine";

// A payload whose members are all of the wrong kind, and a nickname that is no nickname.
const std::string kWrongTypes =
    R"({"action":"getUserData","user_data":{"name":{"first":"x"},"is_authorized":"yes"},)"
    R"("position":"first","delivery":{"level":"ten","keys":[3],"skill_type":0,"skill_count":0}})";

std::vector<PeerCase> Cases() {
    const std::string junkName = std::string(300000, '\x01');
    return {
        {"NothingListens", true, PeerBehaviour::Answer, "", "no connection", false},
        {"ClosesAtOnce", false, PeerBehaviour::CloseAtOnce, "", "no connection", false},
        {"NeverAnswers", false, PeerBehaviour::NeverAnswer, "", "", true},
        {"AByteASecond", false, PeerBehaviour::ByteASecond,
         FaultyPeer::Response(200, Protocol(R"({"action":"getUserData"})")), "", true},
        {"Garbage", false, PeerBehaviour::Answer,
         FaultyPeer::Response(200,
                              "\x7f"
                              "ELF<html>%%"),
         "not the game server's answer", false},
        {"TruncatedJson", false, PeerBehaviour::Answer,
         FaultyPeer::Response(200, R"({"result":1,"data":"{\"action\":\"getUserData\",\"user)"),
         "not the game server's answer", false},
        {"HugeBody", false, PeerBehaviour::Answer,
         FaultyPeer::Response(200, std::string(20 << 20, ' ')), "no connection", false},
        {"WrongTypes", false, PeerBehaviour::Answer,
         FaultyPeer::Response(200, Protocol(kWrongTypes)), "the profile keeps its values", false},
        {"JunkNickname", false, PeerBehaviour::Answer,
         FaultyPeer::Response(
             200, Protocol(R"({"action":"getUserData","user_data":{"is_authorized":1,"name":")" +
                           junkName + R"("},"position":-7})")),
         "the profile keeps its values", false},
        {"ServerError", false, PeerBehaviour::Answer,
         FaultyPeer::Response(
             500, Protocol(R"({"action":"getUserData","user_data":{"name":"Junk"},"position":1})")),
         "HTTP 500", false},
    };
}

class ServerFaults : public ::testing::TestWithParam<PeerCase> {};

TEST_P(ServerFaults, TheMatchPlaysOnAndTheProfileKeepsItsValues) {
    const PeerCase& c = GetParam();
    TempDir dir("bg-faults");
    // A registered player with a nickname, a level, keys and a rating position.
    const fs::path seeded = dir / "seeded";
    ASSERT_EQ(testing_apps::RunGameProcess(
                  {"--headless", "--offline", "--frames", "3", "--data-dir", seeded.string()}, {},
                  dir / "seed.out", dir / "seed.err"),
              0)
        << Slurp(dir / "seed.err");
    Execute(seeded,
            "UPDATE Variables SET number = 40 WHERE name = 'id';"
            "UPDATE Variables SET text = '" +
                kNickname +
                "' WHERE name = 'username';"
                "UPDATE Variables SET number = 2 WHERE name = 'level';"
                "UPDATE Variables SET number = 4 WHERE name = 'keys';"
                "UPDATE Variables SET number = 1 WHERE name = 'is_authorized';"
                "UPDATE Variables SET number = 55 WHERE name = 'current_position';");
    const auto start = Variables(seeded);
    ASSERT_EQ(start.at("username"), "0.000000 " + kNickname);

    // The same match with no server at all: what the store must hold after the faulty one.
    const auto play = [&](const std::string& name, const std::vector<std::string>& server,
                          bool windowed) {
        const fs::path data = dir / name;
        fs::copy(seeded, data, fs::copy_options::recursive);
        // A server that never sends the best results would hold each result window for the
        // director's ten real seconds; what is checked here is what the store keeps.
        std::vector<std::string> args = {
            "--autoplay",  "1",           "--seed",         "3",
            "--game-type", "1",           "--results-wait", "0",
            "--data-dir",  data.string(), "--log",          (dir / (name + ".log")).string()};
        if (windowed) {
            args.insert(args.end(),
                        {"--window", "160x120", "--time-scale", "100", "--unpaced", "--no-sound",
                         "--frame-stats", (dir / (name + ".csv")).string()});
        } else {
            args.push_back("--headless");
        }
        args.insert(args.end(), server.begin(), server.end());
        const int status = testing_apps::RunGameProcess(
            args, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, dir / (name + ".out"),
            dir / (name + ".err"));
        EXPECT_EQ(status, 0) << name << ": " << Slurp(dir / (name + ".err"));
        EXPECT_EQ(Occurrences(Slurp(dir / (name + ".out")), kSummary), 1u)
            << name << ": " << Slurp(dir / (name + ".out"));
        return Variables(data);
    };
    const auto offline = play("offline", {"--offline"}, false);

    std::unique_ptr<FaultyPeer> peer;
    std::string url;
    if (c.nothingListens) {
        url = "http://127.0.0.1:" + std::to_string(testing_net::RefusedPort()) + "/velmo/";
    } else {
        peer = std::make_unique<FaultyPeer>(c.behaviour, c.answer);
        url = peer->BaseUrl();
    }
    for (const bool windowed : {false, true}) {
        if (windowed && !c.windowed) continue;
        const std::string name = windowed ? "windowed" : "headless";
        const auto after = play(name, {"--server", url}, windowed);
        if (windowed) {
            // Played on the real clock, so its match is not the headless one: the profile's
            // own values at least are as they were.
            for (const char* kept : {"id", "username", "is_authorized", "current_position"})
                EXPECT_EQ(after.at(kept), start.at(kept)) << name << ": " << kept;
        } else {
            EXPECT_EQ(Differences(offline, after), "") << name << ": the server changed something";
        }
        const std::string log = Slurp(dir / (name + ".log"));
        if (!c.logLine.empty()) {
            EXPECT_EQ(Occurrences(log, c.logLine), 1u) << name << ": " << c.logLine;
        }
        if (windowed) {
            // A frame that waited for the answer would last as long as it does: over a minute.
            EXPECT_LT(LongestFrame(dir / (name + ".csv")), 5000.0) << name;
        }
    }
    if (peer) {
        EXPECT_GT(peer->accepted(), 0u) << "the game asked the peer";
        if (c.behaviour == PeerBehaviour::ByteASecond) {
            EXPECT_GE(peer->leftUnfinished(), 1u) << "the match ended before the answer did";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, ServerFaults, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServerFaults, ANeverAnsweringServerHasABoundedNumberOfRequestsWaiting) {
    TempDir dir("bg-faults");
    FaultyPeer peer(PeerBehaviour::NeverAnswer);
    // Every match asks twice at its end and the menu once more; none of them is ever answered.
    // Without waiting for the best results the run reaches the bound long before any request
    // times out, so the bound itself is what keeps the count down.
    const int status = testing_apps::RunGameProcess(
        {"--headless", "--autoplay", "5", "--seed", "3", "--results-wait", "0", "--server",
         peer.BaseUrl(), "--data-dir", (dir / "data").string(), "--log",
         (dir / "game.log").string()},
        {}, dir / "out", dir / "err");
    EXPECT_EQ(status, 0) << Slurp(dir / "err");
    EXPECT_EQ(Occurrences(Slurp(dir / "out"), "{\"matches\":5,"), 1u) << Slurp(dir / "out");
    // A slow build (the sanitizers) may still outlast a time-out; either way no more than the
    // bound wait at once.
    EXPECT_GT(Occurrences(Slurp(dir / "game.log"), "REQUEST: "), 8u)
        << "the run asks more often than the bound";
    EXPECT_GT(peer.accepted(), 0u);
    EXPECT_LE(peer.mostOpenAtOnce(), 8u);
}

}  // namespace
