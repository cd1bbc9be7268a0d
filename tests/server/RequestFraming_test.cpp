#include "server/RequestFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using server::Framing;

constexpr std::size_t kMaxBody = 100;

struct Case {
    const char* what;
    std::string received;
    Framing expected;
};

const std::string kLine = "POST /velmo/user_data.php HTTP/1.1\r\nHost: x\r\n";

class FrameRequest : public testing::TestWithParam<Case> {};

TEST_P(FrameRequest, TellsWhenTheRequestHasArrived) {
    EXPECT_EQ(server::FrameRequest(GetParam().received, kMaxBody), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, FrameRequest,
    testing::Values(
        Case{"nothing", "", Framing::Partial},
        Case{"head cut short", kLine + "Content-Le", Framing::Partial},
        Case{"head without body", "GET /velmo/user_data.php?action=x HTTP/1.1\r\n\r\n",
             Framing::Whole},
        Case{"bare line ends", "GET / HTTP/1.1\nHost: x\n\r\n", Framing::Malformed},
        Case{"a bare line end before the head is whole", "GET / HTTP/1.1\nHo", Framing::Malformed},
        Case{"a bare line end in the body", kLine + "Content-Length: 3\r\n\r\na\nb",
             Framing::Whole},
        Case{"HTTP/0.9", "GET /velmo/user_data.php\r\n", Framing::Malformed},
        Case{"request line not yet whole", "GET /velmo/user_data.php", Framing::Partial},
        Case{"length and chunked",
             kLine + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc",
             Framing::Malformed},
        Case{"two lengths", kLine + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
             Framing::Malformed},
        Case{"body cut short", kLine + "Content-Length: 10\r\n\r\naction=", Framing::Partial},
        Case{"whole body", kLine + "content-length:  7 \r\n\r\naction=", Framing::Whole},
        Case{"next request behind", kLine + "Content-Length: 2\r\n\r\nabGET / HTTP/1.1\r\n",
             Framing::Whole},
        Case{"body at the limit", kLine + "Content-Length: 100\r\n\r\n", Framing::Partial},
        Case{"body over the limit", kLine + "Content-Length: 101\r\n\r\n", Framing::TooLong},
        Case{"length beyond 64 bits", kLine + "Content-Length: 99999999999999999999999\r\n\r\n",
             Framing::TooLong},
        Case{"length no number", kLine + "Content-Length: ten\r\n\r\n", Framing::Whole},
        Case{"head over its limit", kLine + "X: " + std::string(server::kMaxHeadBytes, 'a'),
             Framing::TooLong},
        Case{"chunked, last chunk to come", kLine + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc",
             Framing::Partial},
        Case{"chunked, whole", kLine + "Transfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
             Framing::Whole},
        Case{"chunked over the limit",
             kLine + "Transfer-Encoding: chunked\r\n\r\n" +
                 std::string(kMaxBody + server::kMaxHeadBytes + 1, 'a'),
             Framing::TooLong},
        Case{"awaits continue", kLine + "Expect: 100-continue\r\nContent-Length: 5\r\n\r\n",
             Framing::AwaitsContinue},
        Case{"continued body on its way",
             kLine + "Expect: 100-continue\r\nContent-Length: 5\r\n\r\nab", Framing::Partial}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(*c) ? *c : '_';
        return name;
    });

}  // namespace
