#include "server/HttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/json/Reader.h"
#include "server/Actions.h"
#include "server/EmbeddedServer.h"
#include "server/Form.h"
#include "server/SqliteStore.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TempDir.h"

namespace json = platform::json;

namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";

// The payload carried as JSON text in the answer's "data".
json::Node Payload(const httplib::Result& r) {
    EXPECT_TRUE(r);
    if (!r) return {};
    const auto outer = json::Parse(r->body);
    EXPECT_TRUE(outer && outer->Find("data")) << r->body;
    if (!outer || !outer->Find("data")) return {};
    return json::Parse(outer->Find("data")->Value()).value_or(json::Node{});
}

TEST(EmbeddedServer, AnswersTheGameOverLoopbackAndStops) {
    TempDir dir;
    std::string error;
    auto server = server::EmbeddedServer::Start(dir.path() / "server.db", &error);
    ASSERT_TRUE(server) << error;
    EXPECT_EQ(server->baseUrl(), "http://127.0.0.1:" + std::to_string(server->port()) + "/velmo/");

    httplib::Client client("127.0.0.1", server->port());
    const std::string script = "/velmo/user_data.php";
    auto registered = client.Post(script, "action=registerUser", kForm);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->status, 200);
    EXPECT_EQ(registered->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(Payload(registered).Find("id")->AsInt(), 2);
    const std::string token = Payload(registered).Find("token")->Value();

    auto synced = client.Post(script,
                              "action=getUserData&id=2&avatar=1&keys=0&level=0&game_version=1.0.0"
                              "%2Fru&platform=Linux&version=0.1.0&check_games=False&quest_id=0&"
                              "username=Ann+%26+Bob&token=" +
                                  token,
                              kForm);
    EXPECT_EQ(Payload(synced).Find("user_data")->Find("name")->Value(), "Ann & Bob");

    // The game's second transport sends the fields as a query string.
    auto boards = client.Get(script + "?action=getLeaderboards&id=2");
    ASSERT_TRUE(boards);
    EXPECT_EQ(boards->status, 200);
    EXPECT_TRUE(Payload(boards).Find("total"));

    auto tooLong = client.Post(
        script, "action=getLeaderboards&id=2&pad=" + std::string(server::kMaxBodyBytes, 'a'),
        kForm);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 400);
    EXPECT_FALSE(Payload(tooLong).Find("error")->Value().empty());

    // Longer than the HTTP library's own form limit of 8 KB, shorter than ours.
    auto padded = client.Post(script, "action=registerUser&pad=" + std::string(20000, 'a'), kForm);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->status, 200);

    auto elsewhere = client.Post("/other.php", "action=registerUser", kForm);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);

    auto refused = client.Post(script, "action=getUserData&id=abc", kForm);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    server.reset();
    EXPECT_FALSE(client.Post(script, "action=registerUser", kForm)) << "stopped";
}

TEST(EmbeddedServer, StopsWhileAClientKeepsItsConnectionOpen) {
    TempDir dir;
    std::string error;
    auto server = server::EmbeddedServer::Start(dir.path() / "server.db", &error);
    ASSERT_TRUE(server) << error;
    httplib::Client client("127.0.0.1", server->port());
    client.set_keep_alive(true);
    ASSERT_TRUE(client.Post("/velmo/user_data.php", "action=registerUser", kForm));
    server.reset();
}

TEST(EmbeddedServer, StartsAndStopsAtOnceAgainAndAgain) {
    TempDir dir;
    for (int i = 0; i < 20; ++i) {
        std::string error;
        auto server = server::EmbeddedServer::Start(dir.path() / "server.db", &error);
        ASSERT_TRUE(server) << error;
    }
}

TEST(EmbeddedServer, ReportsADatabaseItCannotOpen) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(server::EmbeddedServer::Start(dir.path() / "missing" / "server.db", &error));
    EXPECT_FALSE(error.empty());
}

TEST(EmbeddedServer, KeepsAGarbageDatabaseAsideStartsAFreshOneAndSaysSo) {
    TempDir dir;
    const auto db = dir.path() / "game-server.db";
    const std::string garbage(8192, '\x5a');
    std::ofstream(db, std::ios::binary) << garbage;
    std::string error, notice;
    auto server = server::EmbeddedServer::Start(db, &error, &notice);
    ASSERT_TRUE(server) << error;
    httplib::Client client("127.0.0.1", server->port());
    EXPECT_EQ(Payload(client.Post("/velmo/user_data.php", "action=registerUser", kForm))
                  .Find("id")
                  ->AsInt(),
              2);
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("game-server.db.broken-"))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
    EXPECT_NE(notice.find(aside[0].string()), std::string::npos) << notice;

    // Said once: the next start finds the fresh database.
    server.reset();
    notice.clear();
    ASSERT_TRUE(server::EmbeddedServer::Start(db, &error, &notice)) << error;
    EXPECT_EQ(notice, "");
}

// A client socket to the loopback port, or -1; with `receiveBuffer`, one that takes little of
// what it is sent while it is not read.
int Connect(std::uint16_t port, int receiveBuffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the server has closed the connection, or answered on it unless `unanswered`, which
// asks only whether it has reset it.
bool ServerDoneWith(int fd, bool unanswered) {
    pollfd p{fd, static_cast<short>(unanswered ? 0 : POLLIN), 0};
    return poll(&p, 1, 0) == 1;
}

// A server of its own with few threads and short time-outs, so that a handful of clients is a
// crowd, serving on a thread of the test.
struct SmallServer {
    SmallServer() : store(dir.path() / "server.db"), actions(store), http(actions, Options()) {
        EXPECT_TRUE(http.Bind(nullptr));
        serving = std::thread([this] { http.Run(); });
    }
    ~SmallServer() {
        http.Stop();
        serving.join();
    }
    static server::HttpOptions Options() {
        server::HttpOptions options;
        options.port = 0;
        options.threads = 2;
        options.keepAliveSeconds = 2;
        options.readTimeoutSeconds = 1;
        return options;
    }
    TempDir dir;
    server::SqliteStore store;
    server::Actions actions;
    server::HttpServer http;
    std::thread serving;
};

// What the server sends on `fd` until it closes the connection or `wait` has passed; with
// `closed`, whether it closed it.
std::string ReadAnswer(int fd, std::chrono::milliseconds wait, bool& closed) {
    std::string answer;
    closed = false;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return answer;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) != 1) return answer;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed = true;
            return answer;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
}

TEST(HttpServer, RefusesWhatIsNotAPlainHttp11RequestAtOnceAndNamesOtherMethods) {
    struct Case {
        const char* what;
        std::string request;
        const char* status;
        // Whether the server ends the connection after its answer.
        bool closes;
    };
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::string body = "action=registerUser";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    const std::string line = "POST /velmo/user_data.php HTTP/1.1\r\nHost: x\r\n";
    const Case cases[] = {
        {"a well-formed request", line + form + length + "\r\n" + body, "200", false},
        {"length and chunked",
         line + form + length + "Transfer-Encoding: chunked\r\n\r\n13\r\n" + body + "\r\n0\r\n\r\n",
         "400", true},
        {"two lengths", line + form + length + length + "\r\n" + body, "400", true},
        {"bare line ends",
         "POST /velmo/user_data.php HTTP/1.1\nHost: x\n" + std::string("Content-Length: 19\n\n") +
             body,
         "400", true},
        {"HTTP/0.9", "GET /velmo/user_data.php?action=registerUser\r\n", "400", true},
        {"a multipart body",
         line + "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 58\r\n\r\n"
                "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--b--\r\n",
         "415", true},
        {"PUT", "PUT /velmo/user_data.php HTTP/1.1\r\nHost: x\r\n" + length + "\r\n" + body, "405",
         false},
        {"DELETE", "DELETE /velmo/user_data.php HTTP/1.1\r\nHost: x\r\n\r\n", "405", false},
        {"an unknown method", "BREW /velmo/user_data.php HTTP/1.1\r\nHost: x\r\n\r\n", "405",
         false},
    };
    SmallServer server;
    for (const Case& c : cases) {
        const int fd = Connect(server.http.port());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.request.size()));
        bool closed = false;
        // Well within the server's read time-out of a second: nothing is waited for.
        const auto start = std::chrono::steady_clock::now();
        const std::string answer =
            ReadAnswer(fd, std::chrono::milliseconds(c.closes ? 900 : 300), closed);
        const auto took = std::chrono::steady_clock::now() - start;
        close(fd);
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status)
            << c.what << ": " << answer;
        EXPECT_NE(answer.find("\"result\":"), std::string::npos) << c.what << ": JSON answer";
        if (c.closes) {
            EXPECT_TRUE(closed) << c.what;
            EXPECT_LT(took, std::chrono::milliseconds(900)) << c.what;
        }
    }
}

TEST(HttpServer, AnAddressOverItsLimitIsAnswered429AndOthersAreServed) {
    TempDir dir;
    server::SqliteStore store(dir.path() / "server.db");
    server::Actions actions(store);
    server::HttpOptions options = SmallServer::Options();
    options.requestsPerMinute = 5;
    std::vector<std::string> log;
    std::mutex logMutex;
    options.log = [&](std::string_view line) {
        std::lock_guard lock(logMutex);
        log.emplace_back(line);
    };
    server::HttpServer http(actions, options);
    ASSERT_TRUE(http.Bind(nullptr));
    std::thread serving([&http] { http.Run(); });
    httplib::Client client("127.0.0.1", http.port());
    std::vector<int> statuses;
    for (int i = 0; i < 8; ++i) {
        const auto r = client.Post("/velmo/user_data.php", "action=registerUser", kForm);
        statuses.push_back(r ? r->status : 0);
        if (r && r->status == 429) {
            EXPECT_EQ(r->get_header_value("Retry-After"), "60");
        }
    }
    http.Stop();
    serving.join();
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 200, 200, 429, 429, 429}));
    EXPECT_EQ(store.CreatePlayer(0), 7) << "five players registered";
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("too many") != l.npos; }),
              3);
}

struct Crowd {
    const char* what;
    // Sent at once on each of the crowd's connections, then, with `trickle`, a byte every
    // 100 ms until the server closes it.
    std::string start;
    bool trickle;
    // A client that never reads what it asked for.
    bool neverReads = false;
};

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

void PrintTo(const Crowd& crowd, std::ostream* os) {
    *os << crowd.what;
}

class CrowdOfSlowClients : public testing::TestWithParam<Crowd> {};

// Connections that send a request a byte at a time, or nothing at all, or do not take their
// answers, take no thread from the players: each one is waited on without a thread until its
// request is whole or its answer sent, and one that takes longer than the read time-out to send
// a request is dropped.
TEST_P(CrowdOfSlowClients, LeavesThePlayersServedAndIsDropped) {
    const Crowd& crowd = GetParam();
    SmallServer server;
    const std::uint16_t port = server.http.port();
    // Ratings long enough that a few answers fill what the system buffers for a client.
    for (int id = 2; crowd.neverReads && id < 102; ++id) {
        const auto registered = server.actions.Handle(*server::Form::Parse("action=registerUser"));
        const auto data = json::Parse(json::Parse(registered.body)->Find("data")->Value());
        const auto won = server.actions.Handle(*server::Form::Parse(
            "action=iWinLocally&game_type=1&game_time=100&game_dices=30&game_chips=5&id=" +
            std::to_string(id) + "&token=" + data->Find("token")->Value()));
        ASSERT_EQ(won.status, 200) << won.body;
    }
    std::vector<int> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(Connect(port, crowd.neverReads ? 4096 : 0));
        ASSERT_GE(slow.back(), 0);
        // As much as the system takes at once.
        if (!crowd.start.empty()) {
            EXPECT_GT(send(slow.back(), crowd.start.data(), crowd.start.size(),
                           MSG_NOSIGNAL | MSG_DONTWAIT),
                      0);
        }
    }
    std::atomic<bool> stop{false};
    std::thread trickling([&] {
        while (crowd.trickle && !stop) {
            for (int fd : slow)
                send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Players come one after another for as long as the crowd is there (or, should the server
    // never let go of it, for 10 s, well past its read time-out of 1 s and idle one of 2 s).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<bool> done(slow.size(), false);
    const auto crowdGone = [&] {
        for (std::size_t i = 0; i < slow.size(); ++i)
            done[i] = done[i] || ServerDoneWith(slow[i], crowd.neverReads);
        return std::find(done.begin(), done.end(), false) == done.end();
    };
    int served = 0;
    while (!crowdGone() && std::chrono::steady_clock::now() < giveUp) {
        // A new connection each time, as each game start makes one.
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(3);
        auto registered = client.Post("/velmo/user_data.php", "action=registerUser", kForm);
        if (!registered) {
            ADD_FAILURE() << crowd.what << ": player " << served << ": "
                          << httplib::to_string(registered.error());
            break;
        }
        EXPECT_EQ(registered->status, 200);
        ++served;
    }
    EXPECT_TRUE(crowdGone()) << crowd.what;
    stop = true;
    trickling.join();
    for (int fd : slow)
        close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Connections, CrowdOfSlowClients,
    testing::Values(Crowd{"silent", "", false},
                    Crowd{"slow headers", "POST /velmo/user_data.php HTTP/1.1\r\nHost: x\r\n",
                          true},
                    Crowd{"slow body",
                          "POST /velmo/user_data.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                          "application/x-www-form-urlencoded\r\nContent-Length: 500\r\n\r\n",
                          true},
                    Crowd{"never reading its answers",
                          Repeated("GET /velmo/user_data.php?action=getLeaderboards&id=0 "
                                   "HTTP/1.1\r\nHost: x\r\n\r\n",
                                   200),
                          false, true}),
    [](const testing::TestParamInfo<Crowd>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(*c) ? *c : '_';
        return name;
    });

// A crowd of connections larger than the server may open descriptors for: the ones left waiting
// longest make room, so that a player still gets in at once and not only when the crowd has
// idled out.
TEST(HttpServerProcess, LetsAPlayerInPastMoreSilentConnectionsThanItHasDescriptors) {
    TempDir dir;
    ServerProcess server((dir.path() / "server.db").string(), dir.path(), "server", 200);
    const std::uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.Errors();
    std::vector<int> silent;
    for (int i = 0; i < 400; ++i) {
        silent.push_back(Connect(port));
        EXPECT_GE(silent.back(), 0);
    }
    // Closed at the end whether or not the player got in.
    struct Closer {
        std::vector<int>& fds;
        ~Closer() {
            for (int fd : fds)
                if (fd >= 0) close(fd);
        }
    } closer{silent};
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(3);
    auto registered = client.Post("/velmo/user_data.php", "action=registerUser", kForm);
    ASSERT_TRUE(registered) << httplib::to_string(registered.error());
    EXPECT_EQ(registered->status, 200);
}

TEST(HttpServer, RunAfterStopReturnsAtOnce) {
    TempDir dir;
    server::SqliteStore store(dir.path() / "server.db");
    server::Actions actions(store);
    server::HttpOptions options;
    options.port = 0;
    server::HttpServer http(actions, options);
    ASSERT_TRUE(http.Bind(nullptr));
    http.Stop();
    std::thread serving([&http] { http.Run(); });
    serving.join();
}

TEST(HttpServer, RefusesAPortAlreadyTaken) {
    TempDir dir;
    server::SqliteStore store(dir.path() / "server.db");
    server::Actions actions(store);
    server::HttpOptions options;
    options.port = 0;
    server::HttpServer first(actions, options);
    ASSERT_TRUE(first.Bind(nullptr));
    options.port = first.port();
    server::HttpServer second(actions, options);
    std::string error;
    EXPECT_FALSE(second.Bind(&error));
    EXPECT_NE(error.find(std::to_string(first.port())), std::string::npos);
}

}  // namespace
