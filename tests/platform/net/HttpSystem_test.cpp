#include "platform/net/HttpSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "tests/platform/net/StandInServer.h"

namespace {

using platform::net::HttpMethod;
using platform::net::HttpRequest;
using platform::net::HttpSystem;
using platform::net::HttpTransfer;
using testing_net::Answer;
using testing_net::Received;
using testing_net::Reply;
using testing_net::StandInServer;

// Polls until the transfer is done; the bound only keeps a broken build from hanging the suite.
bool PumpUntilDone(HttpSystem& http, const HttpTransfer& transfer) {
    // Completion is checked before waiting, so a transfer that is already done costs no wait.
    // Otherwise each round waits for activity and then polls, since it is the poll that finishes
    // transfers.
    for (int round = 0; round < 4000 && !transfer.isDone(); ++round) {
        http.WaitForActivity(50);
        http.Poll();
    }
    // Asked again after the loop, so a transfer that finishes in the last round still counts as
    // done.
    return transfer.isDone();
}

// Leaves the method, time-out and body limit at the defaults of HttpRequest; the tests below rely
// on the default method being GET.
HttpRequest Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

TEST(HttpSystem, PostSendsTheRawBodyWithItsTypeAndNoExpectHeader) {
    StandInServer server([](const Received&) { return Answer(200, R"({"result":1})"); });
    HttpSystem http;
    HttpRequest request;
    request.method = HttpMethod::Post;
    // BaseUrl ends in /velmo/, so the server must see the path /velmo/user_data.php.
    request.url = server.BaseUrl() + "user_data.php";
    request.body = "action=getLeaderboards&id=7";
    request.contentType = "application/x-www-form-urlencoded";
    auto transfer = http.Send(request);
    ASSERT_TRUE(PumpUntilDone(http, *transfer));

    EXPECT_FALSE(transfer->networkError());
    EXPECT_EQ(transfer->responseCode(), 200);
    EXPECT_EQ(transfer->body(), R"({"result":1})");
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "/velmo/user_data.php");
    EXPECT_EQ(got[0].body, "action=getLeaderboards&id=7");
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
    // A client that sends Expect: 100-continue may hold its body back until the server replies, so
    // the header must be absent.
    EXPECT_FALSE(got[0].hasExpect);
    // A finished transfer leaves the open count even while the test still holds it.
    EXPECT_EQ(http.openCount(), 0u);
}

TEST(HttpSystem, AnswersOfEveryCodeArriveWithTheirCodeAndBody) {
    struct Case {
        int status;
        const char* body;
    };
    // Error statuses are answers too: 404 must arrive as code 404 with its body and no network
    // error. An empty body, as with 204 and 503, is no failure either.
    const std::vector<Case> cases = {
        {200, "{}"}, {204, ""}, {400, "bad"}, {404, "gone"}, {500, "{\"result\":1}"}, {503, ""}};
    for (const Case& c : cases) {
        // The handler reads c by reference on the server's thread; the server is joined at the end
        // of each round, while c still exists.
        StandInServer server([&](const Received&) { return Answer(c.status, c.body); });
        HttpSystem http;
        auto transfer = http.Send(Get(server.BaseUrl() + "user_data.php?a=1"));
        ASSERT_TRUE(PumpUntilDone(http, *transfer)) << c.status;
        EXPECT_FALSE(transfer->networkError()) << c.status << ": " << transfer->error();
        EXPECT_EQ(transfer->responseCode(), c.status);
        EXPECT_EQ(transfer->body(), c.body) << c.status;
        ASSERT_EQ(server.received().size(), 1u);
        EXPECT_EQ(server.received()[0].method, "GET");
        EXPECT_EQ(server.received()[0].rawQuery, "a=1");
    }
}

TEST(HttpSystem, ARedirectIsAnAnswerAndIsNotFollowed) {
    StandInServer server([](const Received& r) {
        Reply reply = Answer(302, "moved");
        // Only the first path gets a Location, so a client that followed it would stop at
        // /elsewhere and the server would count two requests instead of one.
        if (r.path == "/velmo/user_data.php") reply.location = "/elsewhere";
        return reply;
    });
    HttpSystem http;
    auto transfer = http.Send(Get(server.BaseUrl() + "user_data.php"));
    ASSERT_TRUE(PumpUntilDone(http, *transfer));
    EXPECT_EQ(transfer->responseCode(), 302);
    EXPECT_EQ(transfer->body(), "moved");
    EXPECT_EQ(server.received().size(), 1u);
}

TEST(HttpSystem, NoAnswerIsANetworkErrorWithCodeZero) {
    testing_net::SilentListener silent;
    struct Case {
        const char* what;
        std::string url;
        double timeout;
    };
    // The cases fail at different points: connecting, waiting for an answer, and the URL's scheme.
    // Only the middle one has a short time-out; the 30 seconds of the others leave room for them
    // to fail for their own reason.
    const std::vector<Case> cases = {
        {"refused port", "http://127.0.0.1:" + std::to_string(testing_net::RefusedPort()) + "/",
         30},
        {"time-out", "http://127.0.0.1:" + std::to_string(silent.port()) + "/", 0.2},
        {"not http", "file:///etc/passwd", 30},
    };
    for (const Case& c : cases) {
        HttpSystem http;
        HttpRequest request = Get(c.url);
        request.timeoutSeconds = c.timeout;
        auto transfer = http.Send(request);
        ASSERT_TRUE(PumpUntilDone(http, *transfer)) << c.what;
        EXPECT_TRUE(transfer->networkError()) << c.what;
        EXPECT_EQ(transfer->responseCode(), 0) << c.what;
        EXPECT_FALSE(transfer->error().empty()) << c.what;
        EXPECT_TRUE(transfer->body().empty()) << c.what;
    }
}

TEST(HttpSystem, ABodyOverTheLimitAbortsTheTransfer) {
    StandInServer server([](const Received&) { return Answer(200, std::string(5000, 'x')); });
    HttpSystem http;
    HttpRequest request = Get(server.BaseUrl());
    // The 5000-byte answer passes this limit, and the part that already arrived must not be left
    // in the body.
    request.maxBodyBytes = 1000;
    auto transfer = http.Send(request);
    ASSERT_TRUE(PumpUntilDone(http, *transfer));
    EXPECT_TRUE(transfer->networkError());
    EXPECT_TRUE(transfer->body().empty());
    EXPECT_EQ(transfer->error(), "the answer is longer than 1000 bytes; aborted");
}

TEST(HttpSystem, OfflineSendsNothingAndLibcurlStartsWithTheFirstRequestThatGoesOut) {
    StandInServer server([](const Received&) { return Answer(200, "ok"); });
    HttpSystem http;
    http.SetOffline(true);
    for (int round = 0; round < 3; ++round) {
        auto first = http.Send(Get(server.BaseUrl()));
        auto second = http.Send(Get(server.BaseUrl()));
        // Even offline, Send does not finish the transfer itself. The failure comes with the next
        // poll, so a requester sees the same order of events as online.
        EXPECT_FALSE(first->isDone());
        http.WaitForActivity(1000);
        http.Poll();
        for (const auto& transfer : {first, second}) {
            ASSERT_TRUE(transfer->isDone());
            EXPECT_TRUE(transfer->networkError());
            EXPECT_EQ(transfer->error(), "offline: nothing is sent");
        }
        EXPECT_EQ(http.openCount(), 0u);
    }
    EXPECT_TRUE(server.received().empty());
    // Six requests have been turned away by now, and none of them may have started libcurl.
    EXPECT_FALSE(http.started());

    http.SetOffline(false);
    auto online = http.Send(Get(server.BaseUrl()));
    EXPECT_TRUE(http.started());
    ASSERT_TRUE(PumpUntilDone(http, *online));
    EXPECT_FALSE(online->networkError()) << online->error();
    EXPECT_EQ(online->body(), "ok");
    // One request, not seven: those turned away while offline are not kept and sent later.
    EXPECT_EQ(server.received().size(), 1u);
}

TEST(HttpSystem, TheWorldPollsItOncePerFrame) {
    StandInServer server([](const Received&) { return Answer(200, "ok"); });
    platform::World world;
    HttpSystem& http = HttpSystem::Of(world);
    EXPECT_EQ(&HttpSystem::Of(world), &http);
    auto transfer = http.Send(Get(server.BaseUrl()));
    for (int frame = 0; frame < 4000 && !transfer->isDone(); ++frame) {
        http.WaitForActivity(50);
        // The test does not call Poll itself, so only the world's frame can finish the transfer.
        platform::StepFrames(world, 1);
    }
    ASSERT_TRUE(transfer->isDone());
    EXPECT_EQ(transfer->body(), "ok");
}

TEST(HttpSystem, DrainLetsASlowAnswerArriveAndGivesUpOnASilentPeer) {
    StandInServer slow([](const Received&) {
        // A peer that takes its time, as a loaded machine's embedded server does.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return Answer(200, "stored");
    });
    testing_net::SilentListener silent;
    HttpSystem http;
    auto answered = http.Send(Get(slow.BaseUrl() + "user_data.php"));
    // The bound is far above the 300 ms the handler sleeps, so a slow machine does not make Drain
    // give up early.
    http.Drain(30000);
    ASSERT_TRUE(answered->isDone());
    EXPECT_EQ(answered->body(), "stored");
    EXPECT_EQ(http.openCount(), 0u);

    auto unanswered = http.Send(Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/"));
    // Running out of drain time does not mark the transfer done; it is simply left open.
    http.Drain(100);
    EXPECT_FALSE(unanswered->isDone()) << "the bound holds against a peer that never answers";
}

TEST(HttpSystem, OpenTransfersAreAbandonedWithoutWaiting) {
    testing_net::SilentListener silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    std::shared_ptr<const HttpTransfer> kept;
    {
        HttpSystem http;
        // Dropped by its requester: gone at the next poll.
        http.Send(Get(url));
        kept = http.Send(Get(url));
        http.Poll();
        // Two were sent, but only the one whose pointer was kept still counts.
        EXPECT_EQ(http.openCount(), 1u);
        // The system goes away with `kept` still open; nothing waits for the silent peer.
    }
    // The shared pointer keeps the transfer readable after its system is destroyed. It stays not
    // done, so a requester must not wait on it without a bound.
    EXPECT_FALSE(kept->isDone());
}

}  // namespace
