#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Routine.h"
#include "platform/net/HttpSystem.h"
#include "platform/net/WebClient.h"
#include "profile/RequestData.h"
#include "profile/ResponseData.h"
#include "ui/KorviBehavior.h"

// The base URL a client starts with: a backgammon-server started on this machine with its
// default address.
inline constexpr const char* kDefaultServerHost = "http://127.0.0.1:8787/velmo/";

// The one gateway to the game server. A request goes out without blocking the frame, ends in
// one of four statuses, and its listener is called once, on the frame thread. Nothing is retried
// or queued; no state about a request outlives it. At most kMostWaiting requests wait for the
// server at once, so a server that never answers cannot gather requests without end.
// `text` with the value of every "token" it holds (a form field or a JSON member) replaced by
// "***": the player's token is a secret, and logs are read by others.
std::string HideSecrets(std::string text);

class HTTPClient : public KorviBehavior {
public:
    HTTPClient() = default;

    // Prefix of every request URL: an http URL whose path ends in "/velmo/".
    std::string host = kDefaultServerHost;
    std::int32_t timeoutSeconds = 30;
    bool enableLog = true;
    // Selects the second transport: a GET through directClient. Set by the scene, never by code.
    bool useDirectHttp = false;
    // Made at creation when useDirectHttp is set.
    std::unique_ptr<platform::net::WebClient> directClient;

    // Sends `requestData` to host + method + ".php" and returns at once. A request that cannot
    // even start prints twenty exclamation marks and never calls the listener.
    void SendRequest(const std::string& method, const RequestData& requestData,
                     RequestListener listener);
    // A form POST over frames: the default transport.
    void SendRequestPOST(const std::string& method, const RequestData& requestData,
                         RequestListener listener);
    // A GET with the fields in the URL, over the default transport.
    void SendRequestGET(const std::string& method, const RequestData& requestData,
                        RequestListener listener);
    // A GET through directClient; does nothing without one.
    void SendRequestDirect(const std::string& method, const RequestData& requestData,
                           RequestListener listener);

    // The default transport's routines, GET and POST. The request is on its way before the
    // routine exists, so a failure to start it reaches SendRequest.
    platform::Routine SendWebRequest(const std::string& uri, RequestListener listener);
    platform::Routine SendWebRequest(const std::string& uri, std::string data,
                                     RequestListener listener);

    // Classifies a finished request, parses its answer and calls the listener.
    void CompleteRequest(const platform::net::HttpTransfer& request,
                         const RequestListener& listener);
    // Fills `result` and `data` from the answer's members of those names. The JSON reader's
    // two refusals (platform::json::ParseError) pass through.
    static void ParseJSONResponse(const std::string& jsonResponse, ResponseData& response);
    // As ParseJSONResponse; false when the answer is no JSON object at all.
    static bool ParseAnswer(const std::string& jsonResponse, ResponseData& response);

    // print(mess1, mess2, mess3) when enableLog is set; an absent part prints as "null".
    void Log(const std::optional<std::string>& mess1, const std::optional<std::string>& mess2,
             const std::optional<std::string>& mess3);

    // The longest answer body the log shows whole; a longer one is cut there and its length
    // given, so a large answer cannot flood the log.
    static constexpr std::size_t kLoggedBodyBytes = 4096;
    // A request sent while this many wait for their answers is not sent: its listener hears
    // NoConnection on the next frame.
    static constexpr std::size_t kMostWaiting = 8;
    // Requests sent and not yet answered or failed.
    std::size_t waiting() const { return waiting_; }

protected:
    void OnCreate() override;

private:
    platform::net::HttpSystem& Http();
    // False, after a line in the log and a NoConnection for the listener on the next frame,
    // when kMostWaiting requests already wait.
    bool MaySend(RequestListener& listener);
    platform::Routine RefuseRequest(RequestListener listener);
    // One line per kind of failure ("no connection", "HTTP 500", ...), not one per request: a
    // kind is told again only after another kind or an answer came in between.
    void Trouble(const std::string& kind, const std::string& detail);
    void Answered() { trouble_.clear(); }
    platform::Routine AwaitWebRequest(std::shared_ptr<const platform::net::HttpTransfer> request,
                                      RequestListener listener);
    platform::Routine AwaitDirectRequest(std::shared_ptr<const platform::net::HttpTransfer> request,
                                         RequestListener listener);

    std::size_t waiting_ = 0;
    std::string trouble_;
};
