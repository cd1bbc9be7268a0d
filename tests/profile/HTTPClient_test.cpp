/*
 * Runs the game's HTTP client against small local servers and checks what goes over the wire, what
 * is logged and what the listener hears. ClientRun builds a world with one client, sends requests
 * and steps frames until none is open, collecting responses and script errors on the way. Most
 * tests compare the default form POST with the direct transport, which is chosen before the client
 * is created and judges some answers differently. The rest cover failure: no connection,
 * unreadable answers, throwing listeners, a destroyed client and too many waiting requests.
 */
#include "profile/HTTPClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "platform/net/HttpSystem.h"
#include "tests/platform/net/StandInServer.h"
#include "tests/profile/FormFields.h"

namespace {

using testing_net::Answer;
using testing_net::Received;
using testing_net::Reply;
using testing_net::StandInServer;

// One client on its own object, as the "Globals" scene carries it.
struct ClientRun {
    // The world owns the object that carries the client, so client is a plain pointer that must
    // not be used once that object is destroyed.
    platform::World world;
    HTTPClient* client = nullptr;
    std::vector<ResponseData> responses;
    std::vector<std::string> scriptErrors;

    explicit ClientRun(const std::string& host, bool direct = false, std::int32_t timeout = 30) {
        // This handler and Recorder both capture this, so a ClientRun must stay where it was built
        // and not be copied or moved.
        world.scriptError.Add([this](const std::string& line) { scriptErrors.push_back(line); });
        platform::SceneObject* object = world.CreateObject("Client");
        // The fields are set inside Construct so that they are in place when the component is
        // created. The direct client is made at that point, and a later change of useDirectHttp
        // does not make one.
        world.Construct([&] {
            client = object->AddComponent<HTTPClient>();
            client->host = host;
            client->useDirectHttp = direct;
            // The direct client takes it at creation.
            client->timeoutSeconds = timeout;
        });
    }

    RequestListener Recorder() {
        return [this](const ResponseData& response) { responses.push_back(response); };
    }

    // Frames until every request has ended; the bound only keeps a broken build from hanging.
    void PumpUntilIdle() {
        // Each round waits for network activity first and then steps a frame, so an answer that
        // has just arrived is handled before the open count is read. With nothing open it returns
        // after one frame.
        auto& http = platform::net::HttpSystem::Of(world);
        for (int frame = 0; frame < 4000; ++frame) {
            http.WaitForActivity(50);
            platform::StepFrames(world, 1);
            if (http.openCount() == 0) return;
        }
        FAIL() << "requests still open";
    }

    // Clears earlier responses, sends one request and expects the listener to be called exactly
    // once. With no response it returns a default one after the failed check, since front() on an
    // empty vector is undefined. Script errors are not cleared, so they add up over several calls.
    ResponseData SendOne(const RequestData& data) {
        responses.clear();
        client->SendRequest("user_data", data, Recorder());
        PumpUntilIdle();
        EXPECT_EQ(responses.size(), 1u);
        return responses.empty() ? ResponseData{} : responses.front();
    }
};

// The expected bodies and queries below list fields in the order given here. In those tests that
// is alphabetical order as well, so they do not tell the two apart.
RequestData Fields(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    RequestData data;
    for (const auto& [key, value] : pairs)
        data[key] = value;
    return data;
}

const RequestData kLeaderboards = Fields({{"action", "getLeaderboards"}, {"id", "7"}});

TEST(HTTPClient, TheDefaultTransportPostsTheFormAndLogsTheQueryText) {
    StandInServer server([](const Received&) { return Answer(200, R"({"result":1})"); });
    ClientRun run(server.BaseUrl());
    // The capture has to exist before the request is sent, because both the request line and the
    // response line are checked.
    platform::log::Capture log;
    const ResponseData response = run.SendOne(kLeaderboards);

    EXPECT_EQ(response.status, RequestStatus::OK);
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    // The client joins host, script name and ".php"; the host already ends with a slash.
    EXPECT_EQ(got[0].path, "/velmo/user_data.php");
    EXPECT_EQ(got[0].body, "action=getLeaderboards&id=7");
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
    // With an Expect header the client could hold the body back until the server sends an interim
    // answer.
    EXPECT_FALSE(got[0].hasExpect);
    EXPECT_TRUE(log.Contains("<b>Client</b>: REQUEST: " + server.BaseUrl() +
                             "user_data.php, action=getLeaderboards&id=7, "));
    EXPECT_TRUE(log.Contains("<b>Client</b>: REQUEST RESPONSE: 200, null, {\"result\":1}"));
}

struct StatusCase {
    const char* what;
    int code;
    std::string body;
    RequestStatus status;
    std::int32_t result;
    // Empty when the answer has no usable data member, which differs from "": data that is an
    // object rather than text gives the empty string.
    std::optional<std::string> data;
};

TEST(HTTPClient, TheDefaultTransportClassifiesEveryAnswer) {
    // A body counts only below the error codes: the 302 is not followed and its result 3 is read,
    // while 400 and 500 drop valid JSON and leave result 0 and no data. A result written as text
    // is converted, the last of repeated members wins, and a body that is not JSON is still OK
    // with nothing in it.
    const std::vector<StatusCase> cases = {
        {"result and data", 200, R"({"result":1,"data":"abc"})", RequestStatus::OK, 1, "abc"},
        {"result as text", 200, R"({"result":"2"})", RequestStatus::OK, 2, std::nullopt},
        {"data an object", 200, R"({"result":1,"data":{"a":1}})", RequestStatus::OK, 1, ""},
        {"repeated member", 200, R"({"data":"a","data":"b"})", RequestStatus::OK, 0, "b"},
        {"not JSON", 200, "<html>busy</html>", RequestStatus::OK, 0, std::nullopt},
        {"no body", 204, "", RequestStatus::OK, 0, std::nullopt},
        {"redirect", 302, R"({"result":3})", RequestStatus::OK, 3, std::nullopt},
        {"400", 400, R"({"result":1,"data":"x"})", RequestStatus::BadRequest, 0, std::nullopt},
        {"404", 404, "gone", RequestStatus::ServerNotResponding, 0, std::nullopt},
        {"500 with JSON", 500, R"({"result":1,"data":"x"})", RequestStatus::ServerNotResponding, 0,
         std::nullopt},
    };
    for (const StatusCase& c : cases) {
        StandInServer server([&](const Received&) { return Answer(c.code, c.body); });
        ClientRun run(server.BaseUrl());
        const ResponseData response = run.SendOne(kLeaderboards);
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_EQ(response.result, c.result) << c.what;
        EXPECT_EQ(response.data, c.data) << c.what;
        // The HTML body and the empty one must not raise an error either; only the malformed JSON
        // in a later test does.
        EXPECT_TRUE(run.scriptErrors.empty()) << c.what;
    }
}

TEST(HTTPClient, NoAnswerIsNoConnection) {
    testing_net::SilentListener silent;
    struct Case {
        const char* what;
        std::string host;
        bool offline;
    };
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(testing_net::RefusedPort()) + "/velmo/",
         false},
        {"time-out", "http://127.0.0.1:" + std::to_string(silent.port()) + "/velmo/", false},
        {"offline", "http://127.0.0.1:" + std::to_string(silent.port()) + "/velmo/", true},
    };
    for (const Case& c : cases) {
        for (bool direct : {false, true}) {
            // A timeout of 1 in place of the default 30 keeps the silent cases short.
            ClientRun run(c.host, direct, 1);
            // Set before the request goes out, as the send has to find the system offline already.
            platform::net::HttpSystem::Of(run.world).SetOffline(c.offline);
            const ResponseData response = run.SendOne(kLeaderboards);
            EXPECT_EQ(response.status, RequestStatus::NoConnection) << c.what << direct;
            EXPECT_EQ(response.data, std::nullopt) << c.what;
        }
    }
}

TEST(HTTPClient, ATenMegabyteAnswerIsReadWholeAndLoggedShort) {
    // 10 << 20 is 10,485,760 bytes.
    const std::string payload(10 << 20, 'x');
    StandInServer server(
        [&](const Received&) { return Answer(200, R"({"result":1,"data":")" + payload + "\"}"); });
    ClientRun run(server.BaseUrl());
    platform::log::Capture log;
    const ResponseData response = run.SendOne(kLeaderboards);
    EXPECT_EQ(response.status, RequestStatus::OK);
    EXPECT_EQ(response.data, payload);
    // Twice the limit leaves room for the prefix and the note of the length around the shortened
    // body.
    for (const std::string& line : log.Lines())
        EXPECT_LT(line.size(), 2 * HTTPClient::kLoggedBodyBytes);
    EXPECT_TRUE(log.Contains("bytes)"));
}

TEST(HTTPClient, AnUnreadableAnswerEndsTheDefaultRoutineWithoutTheListener) {
    // The first body never closes its string and the second has closing brackets too many. Both
    // end the routine with one script error and no call of the listener.
    for (const char* body : {R"({"data":"open)", R"({"result":1}]})"}) {
        StandInServer server([&](const Received& r) {
            // The server answers by request text, so the same client can get a bad answer first
            // and a good one afterwards.
            return r.body.find("second") != std::string::npos ? Answer(200, R"({"result":5})")
                                                              : Answer(200, body);
        });
        ClientRun run(server.BaseUrl());
        platform::log::Capture log;
        run.client->SendRequest("user_data", kLeaderboards, run.Recorder());
        // Returning from here already shows that the failed request was closed, since the pump
        // waits for an open count of zero.
        run.PumpUntilIdle();
        EXPECT_TRUE(run.responses.empty()) << body;
        ASSERT_EQ(run.scriptErrors.size(), 1u) << body;
        EXPECT_TRUE(log.Contains("JSON Parse:")) << body;
        // The client goes on serving.
        EXPECT_EQ(run.SendOne(Fields({{"action", "second"}})).result, 5);
    }
}

TEST(HTTPClient, ThePostBodyEncodesWhatTheLogShowsAsItIs) {
    StandInServer server([](const Received&) { return Answer(200, "{}"); });
    ClientRun run(server.BaseUrl());
    platform::log::Capture log;
    run.SendOne(Fields({{"action", "getUserData"}, {"username", "Ann & Zoë #1"}}));
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    // A space becomes +, & becomes %26 and # becomes %23, and ë is two UTF-8 bytes, hence %C3%AB.
    // A bare & would end the field early and the server would read only "Ann ".
    EXPECT_EQ(got[0].body, "action=getUserData&username=Ann+%26+Zo%C3%AB+%231");
    EXPECT_EQ(testing_profile::Field(got[0].body, "username"), "Ann & Zoë #1");
    EXPECT_TRUE(log.Contains("action=getUserData&username=Ann & Zoë #1, "));
}

TEST(HTTPClient, TheGetTransportsPutTheEncodedFieldsInTheUrl) {
    StandInServer server([](const Received&) { return Answer(200, R"({"result":1})"); });
    const RequestData data = Fields({{"action", "getLeaderboards"}, {"id", "7"}, {"q", "a&b #"}});
    {
        ClientRun direct(server.BaseUrl(), true);
        platform::log::Capture log;
        EXPECT_EQ(direct.SendOne(data).status, RequestStatus::OK);
        // The logged address has no ".php", although the request path checked below does.
        EXPECT_TRUE(log.Contains("<b>Client</b>: REQUEST SENT: " + server.BaseUrl() +
                                 "user_data, action=getLeaderboards&id=7&q=a&b #, "));
        EXPECT_TRUE(log.Contains("<b>Client</b>: REQUEST RESPONSE: OK, {\"result\":1}, "));
    }
    {
        ClientRun run(server.BaseUrl());
        run.client->SendRequestGET("user_data", data, run.Recorder());
        run.PumpUntilIdle();
        EXPECT_EQ(run.responses.size(), 1u);
    }
    // The server keeps requests from both clients, so one loop can hold the two GET transports to
    // the same result.
    const auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    for (const Received& r : got) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.path, "/velmo/user_data.php");
        // The query writes a space as %20 where the form body uses +; the decoder used by Field
        // reads both.
        EXPECT_EQ(r.rawQuery, "action=getLeaderboards&id=7&q=a%26b%20%23");
        EXPECT_EQ(testing_profile::Field(r.rawQuery, "q"), "a&b #");
    }
}

TEST(HTTPClient, TheDirectTransportClassifiesEveryAnswer) {
    // Stricter than the default transport: the empty 204, the 302 and the unclosed string are OK
    // or a script error there, but ServerNotResponding here. The unclosed string also reaches the
    // listener, as SendOne expects one response.
    const std::vector<StatusCase> cases = {
        {"result and data", 200, R"({"result":1,"data":"abc"})", RequestStatus::OK, 1, "abc"},
        {"not JSON", 200, "busy", RequestStatus::OK, 0, std::nullopt},
        {"unbalanced quotes", 200, R"({"data":"open)", RequestStatus::ServerNotResponding, 0,
         std::nullopt},
        {"no body", 204, "", RequestStatus::ServerNotResponding, 0, std::nullopt},
        {"redirect", 302, R"({"result":3})", RequestStatus::ServerNotResponding, 0, std::nullopt},
        {"400", 400, "{}", RequestStatus::BadRequest, 0, std::nullopt},
        {"500", 500, R"({"result":1})", RequestStatus::ServerNotResponding, 0, std::nullopt},
    };
    for (const StatusCase& c : cases) {
        StandInServer server([&](const Received&) { return Answer(c.code, c.body); });
        ClientRun run(server.BaseUrl(), true);
        const ResponseData response = run.SendOne(kLeaderboards);
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_EQ(response.result, c.result) << c.what;
        EXPECT_EQ(response.data, c.data) << c.what;
    }
}

TEST(HTTPClient, TheDirectTransportWithoutItsClientDoesNothing) {
    StandInServer server([](const Received&) { return Answer(200, "{}"); });
    ClientRun run(server.BaseUrl());
    // Chosen after creation, so no client was made for it.
    run.client->useDirectHttp = true;
    platform::log::Capture log;
    run.client->SendRequest("user_data", kLeaderboards, run.Recorder());
    // No request was opened, so this steps a single frame, enough to show that nothing is sent or
    // reported late.
    run.PumpUntilIdle();
    EXPECT_TRUE(run.responses.empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(server.received().empty());
}

TEST(HTTPClient, TwoRequestsInOneFrameEachGetTheirOwnAnswer) {
    StandInServer server([](const Received& r) {
        // Echoes the id as the result, so id 2 gets {"result":2} and an answer delivered to the
        // wrong listener would show.
        return Answer(200, R"({"result":)" + testing_profile::Field(r.body, "id") + "}");
    });
    ClientRun run(server.BaseUrl());
    // Lists rather than single numbers, so a listener called twice would fail the comparison.
    std::vector<std::int32_t> first, second;
    run.client->SendRequest("user_data", Fields({{"action", "a"}, {"id", "1"}}),
                            [&](const ResponseData& r) { first.push_back(r.result); });
    run.client->SendRequest("user_data", Fields({{"action", "a"}, {"id", "2"}}),
                            [&](const ResponseData& r) { second.push_back(r.result); });
    run.PumpUntilIdle();
    EXPECT_EQ(first, std::vector<std::int32_t>{1});
    EXPECT_EQ(second, std::vector<std::int32_t>{2});
}

TEST(HTTPClient, AListenerThatThrowsLeavesTheNextRequestWhole) {
    StandInServer server([](const Received&) { return Answer(200, R"({"result":1})"); });
    for (bool direct : {false, true}) {
        ClientRun run(server.BaseUrl(), direct);
        int thrown = 0;
        run.client->SendRequest("user_data", kLeaderboards, [&](const ResponseData&) {
            ++thrown;
            throw std::runtime_error("listener failed");
        });
        run.PumpUntilIdle();
        // The exception must not bring the listener a second call, for example as a failed
        // request. It ends up as one script error instead.
        EXPECT_EQ(thrown, 1);
        EXPECT_EQ(run.scriptErrors.size(), 1u);
        EXPECT_EQ(run.SendOne(kLeaderboards).result, 1) << direct;
    }
}

TEST(HTTPClient, ADestroyedClientNeverCallsItsListeners) {
    testing_net::SilentListener silent;
    ClientRun run("http://127.0.0.1:" + std::to_string(silent.port()) + "/velmo/");
    run.client->SendRequest("user_data", kLeaderboards, run.Recorder());
    // One frame lets the request get under way before its client is destroyed.
    platform::StepFrames(run.world, 1);
    run.world.Destroy(&run.client->object());
    platform::StepFrames(run.world, 2);
    // Only a few frames have passed, far less than the timeout of 30, so the request was dropped
    // with its client and did not run out.
    EXPECT_EQ(platform::net::HttpSystem::Of(run.world).openCount(), 0u);
    EXPECT_TRUE(run.responses.empty());
}

}  // namespace

namespace {

TEST(HTTPClient, ASilentServerHoldsAtMostTheBoundAndTheRestHearNoConnectionAFrameLater) {
    testing_net::SilentListener silent;
    for (bool direct : {false, true}) {
        ClientRun run("http://127.0.0.1:" + std::to_string(silent.port()) + "/velmo/", direct, 1);
        platform::log::Capture log;
        const std::size_t extra = 3;
        for (std::size_t i = 0; i < HTTPClient::kMostWaiting + extra; ++i)
            run.client->SendRequest("user_data", kLeaderboards, run.Recorder());
        // The surplus requests are turned away at once and never count as waiting, but their
        // listeners hear of it only in the next frame, so a sender is not called back in the
        // middle of its own call.
        EXPECT_EQ(run.client->waiting(), HTTPClient::kMostWaiting) << direct;
        EXPECT_TRUE(run.responses.empty()) << direct << ": never inside the sender's call";
        platform::StepFrames(run.world, 1);
        // Just the three surplus requests are answered by now; the others still wait for the
        // silent server. This is an ASSERT because the loop below relies on these being the only
        // responses.
        ASSERT_EQ(run.responses.size(), extra) << direct;
        for (const ResponseData& r : run.responses)
            EXPECT_EQ(r.status, RequestStatus::NoConnection) << direct;
        // The waiting ones time out in their turn, each failure kind told once.
        run.PumpUntilIdle();
        EXPECT_EQ(run.responses.size(), HTTPClient::kMostWaiting + extra) << direct;
        EXPECT_EQ(run.client->waiting(), 0u) << direct;
        std::size_t full = 0;
        std::size_t lost = 0;
        for (const std::string& line : log.Lines()) {
            // A match adds 1 and a miss adds 0, so this counts lines. Three refusals and a whole
            // batch of time-outs may each leave only one line in the log.
            full += line.find("requests wait for an answer") != std::string::npos;
            lost += line.find(": no connection (") != std::string::npos;
        }
        EXPECT_EQ(full, 1u) << direct;
        EXPECT_EQ(lost, 1u) << direct;
    }
}

}  // namespace
