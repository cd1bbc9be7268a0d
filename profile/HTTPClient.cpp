/*
 * Sends requests to the game server and hands each outcome to a listener as a ResponseData. The
 * POST, GET and direct paths share one course: log, ask MaySend for a place, send, raise waiting_,
 * then let a routine wait for the transfer, lower waiting_, read the answer and call the listener.
 * The two waiting routines differ in how they judge an answer. Failures go through Trouble, which
 * uses trouble_ to keep a lasting failure from filling the log.
 */
#include "profile/HTTPClient.h"

#include <exception>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/json/Reader.h"

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
// Used as a kind for Trouble by both answer paths; sharing the text makes repeated bad answers
// count as the same trouble.
constexpr const char* kNotTheServer = "not the game server's answer";

// Answer bodies in the log: whole up to the limit, else cut on a character boundary.
std::string LoggedBody(const std::string& body) {
    if (body.size() <= HTTPClient::kLoggedBodyBytes) return body;
    std::size_t cut = HTTPClient::kLoggedBodyBytes;
    // UTF-8 continuation bytes have the top bits 10. If the cut falls on the A9 of C3 A9, it steps
    // back to C3 and the whole character is left out. Reading body[cut] is in range because the
    // body is longer than the limit here.
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80)
        --cut;
    return body.substr(0, cut) + "... (" + std::to_string(body.size()) + " bytes)";
}

// The request's error text, absent (printed "null") when it has none.
std::optional<std::string> ErrorText(const platform::net::HttpTransfer& request) {
    if (request.error().empty()) return std::nullopt;
    return request.error();
}

}  // namespace

std::string_view RequestStatusName(RequestStatus status) {
    // There is no default label, so a compiler can warn when a new status lacks a name; the return
    // after the switch serves values outside the enum.
    switch (status) {
        case RequestStatus::OK:
            return "OK";
        case RequestStatus::NoConnection:
            return "NoConnection";
        case RequestStatus::ServerNotResponding:
            return "ServerNotResponding";
        case RequestStatus::BadRequest:
            return "BadRequest";
    }
    return "Unknown";
}

void HTTPClient::OnCreate() {
    // useDirectHttp has to be set before creation: the direct client is made only here, and
    // SendRequestDirect returns at once without it.
    if (useDirectHttp) {
        directClient = std::make_unique<platform::net::WebClient>(Http(), timeoutSeconds);
    }
}

platform::net::HttpSystem& HTTPClient::Http() {
    return platform::net::HttpSystem::Of(world());
}

void HTTPClient::SendRequest(const std::string& method, const RequestData& requestData,
                             RequestListener listener) {
    // Nothing thrown while the request is being set up reaches the caller.
    try {
        if (useDirectHttp) {
            SendRequestDirect(method, requestData, std::move(listener));
        } else {
            SendRequestPOST(method, requestData, std::move(listener));
        }
    } catch (...) {
        print("!!!!!!!!!!!!!!!!!!!!");
    }
}

// On true the listener is untouched and the caller goes on to send. On false it has been moved
// into RefuseRequest, which will answer it, so the caller must return without using it.
bool HTTPClient::MaySend(RequestListener& listener) {
    if (waiting_ < kMostWaiting) return true;
    // The number goes into the detail, not the kind: Trouble compares kinds only, and a changing
    // count would log a line for every refusal.
    Trouble("requests wait for an answer",
            std::to_string(waiting_) + " are waiting already, so this one is not sent");
    StartRoutine(RefuseRequest(std::move(listener)));
    return false;
}

platform::Routine HTTPClient::RefuseRequest(RequestListener listener) {
    // Never inside the caller's own call: a listener may well send the next request.
    co_await platform::NextFrame{};
    ResponseData response;
    // A refused request looks to its listener like one that found no connection.
    response.status = RequestStatus::NoConnection;
    listener(response);
}

void HTTPClient::Trouble(const std::string& kind, const std::string& detail) {
    // Only a change of kind is logged: "no connection" twice in a row gives one line, while HTTP
    // 500 followed by 502 gives two, as the code is part of the kind.
    if (trouble_ == kind) return;
    trouble_ = kind;
    platform::log::Line("Game server ", host, ": ", kind, detail.empty() ? "" : " (" + detail + ")",
                        "; the game goes on without it");
}

void HTTPClient::SendRequestPOST(const std::string& method, const RequestData& requestData,
                                 RequestListener listener) {
    // Logged before the place is asked for, so a refused request shows up in the log as well.
    Log("REQUEST: " + host + method + ".php", requestData.queryString(), "");
    if (!MaySend(listener)) return;
    const std::string uri = host + method + ".php";
    StartRoutine(SendWebRequest(uri, requestData.FormBody(), std::move(listener)));
}

void HTTPClient::SendRequestGET(const std::string& method, const RequestData& requestData,
                                RequestListener listener) {
    Log("REQUEST: " + host + method + ".php?", requestData.queryString(), "");
    if (!MaySend(listener)) return;
    StartRoutine(
        SendWebRequest(host + method + ".php?" + requestData.UrlQuery(), std::move(listener)));
}

// Not a coroutine itself: it sends at once and returns the routine that waits. That is why it can
// take the address by reference, even a temporary one; a coroutine would keep the reference past
// the temporary's end.
platform::Routine HTTPClient::SendWebRequest(const std::string& uri, RequestListener listener) {
    platform::net::HttpRequest request;
    request.method = platform::net::HttpMethod::Get;
    request.url = uri;
    request.timeoutSeconds = timeoutSeconds;
    auto sent = Http().Send(std::move(request));
    // Raised only after Send has returned, so a send that throws does not hold a place for good.
    ++waiting_;
    return AwaitWebRequest(std::move(sent), std::move(listener));
}

platform::Routine HTTPClient::SendWebRequest(const std::string& uri, std::string data,
                                             RequestListener listener) {
    platform::net::HttpRequest request;
    request.method = platform::net::HttpMethod::Post;
    request.url = uri;
    request.body = std::move(data);
    request.contentType = kFormContentType;
    request.timeoutSeconds = timeoutSeconds;
    auto sent = Http().Send(std::move(request));
    ++waiting_;
    return AwaitWebRequest(std::move(sent), std::move(listener));
}

platform::Routine HTTPClient::AwaitWebRequest(
    std::shared_ptr<const platform::net::HttpTransfer> request, RequestListener listener) {
    // The parameter keeps the request alive; the predicate holds only a plain pointer, because
    // GCC 12 released a shared_ptr captured by an awaiter temporary twice (a crash on the
    // routine's end).
    const platform::net::HttpTransfer* pending = request.get();
    co_await platform::WaitUntil{[pending] { return pending->isDone(); }};
    // Lowered before the answer is handled, so the place is free if the listener sends the next
    // request, and stays free if the handling throws.
    --waiting_;
    CompleteRequest(*request, listener);
}

void HTTPClient::CompleteRequest(const platform::net::HttpTransfer& request,
                                 const RequestListener& listener) {
    Log("REQUEST RESPONSE: " + std::to_string(request.responseCode()), ErrorText(request),
        LoggedBody(request.body()));
    ResponseData response;
    // The order matters: a transfer that failed has no meaningful code, and an error code outranks
    // whatever body came with it. Code 400 becomes BadRequest; 404 or 500 becomes
    // ServerNotResponding.
    if (request.networkError()) {
        response.status = RequestStatus::NoConnection;
        Trouble("no connection", request.error());
    } else if (request.responseCode() >= 400) {
        response.status = request.responseCode() == 400 ? RequestStatus::BadRequest
                                                        : RequestStatus::ServerNotResponding;
        Trouble("answered HTTP " + std::to_string(request.responseCode()), "");
    } else if (!request.body().empty()) {
        response.status = RequestStatus::OK;
        bool object = false;
        try {
            object = ParseAnswer(request.body(), response);
        } catch (const platform::json::ParseError& e) {
            Trouble(kNotTheServer, e.what());
            // Leaves before the listener is called; AwaitDirectRequest turns the same error into a
            // status instead.
            throw;
        }
        if (object) {
            Answered();
        } else {
            Trouble(kNotTheServer, "no JSON object");
        }
    } else {
        // An empty body below 400 counts as an answer; the status, result and data keep their
        // defaults.
        Answered();
    }
    listener(response);
}

void HTTPClient::ParseJSONResponse(const std::string& jsonResponse, ResponseData& response) {
    ParseAnswer(jsonResponse, response);
}

bool HTTPClient::ParseAnswer(const std::string& jsonResponse, ResponseData& response) {
    const std::optional<platform::json::Node> node = platform::json::Parse(jsonResponse);
    // False means the text held no JSON object; malformed text throws ParseError instead, so
    // callers have two outcomes to handle.
    if (!node) return false;
    const platform::json::Object* members = node->AsObject();
    if (!members) return false;
    // Other members are skipped, and a missing one leaves its field untouched. If a name occurs
    // twice, the later value stays.
    for (const platform::json::Member& member : *members) {
        if (member.name == "result") {
            response.result = member.value.AsInt();
        } else if (member.name == "data") {
            response.data = member.value.Value();
        }
    }
    return true;
}

void HTTPClient::SendRequestDirect(const std::string& method, const RequestData& requestData,
                                   RequestListener listener) {
    if (!directClient) return;
    Log("REQUEST SENT: " + host + method, requestData.queryString(), "");
    if (!MaySend(listener)) return;
    // The direct path puts the parameters in the address, like SendRequestGET.
    auto request = directClient->Get(host + method + ".php?" + requestData.UrlQuery());
    ++waiting_;
    StartRoutine(AwaitDirectRequest(std::move(request), std::move(listener)));
}

platform::Routine HTTPClient::AwaitDirectRequest(
    std::shared_ptr<const platform::net::HttpTransfer> request, RequestListener listener) {
    // The parameter keeps the request alive; the predicate holds only a plain pointer, because
    // GCC 12 released a shared_ptr captured by an awaiter temporary twice (a crash on the
    // routine's end).
    const platform::net::HttpTransfer* pending = request.get();
    co_await platform::WaitUntil{[pending] { return pending->isDone(); }};
    --waiting_;
    ResponseData response;
    std::optional<std::string> jsonResult;
    if (request->networkError()) {
        response.status = RequestStatus::NoConnection;
        // Stricter than CompleteRequest: only 200 counts as success here, so a 204 ends in the
        // last branch as ServerNotResponding.
        Trouble("no connection", request->error());
    } else if (request->responseCode() == 200) {
        jsonResult = request->body();
        response.status = RequestStatus::OK;
        try {
            if (ParseAnswer(*jsonResult, response)) {
                Answered();
            } else {
                Trouble(kNotTheServer, "no JSON object");
            }
        } catch (const std::exception& e) {
            // Replaces the OK set before parsing, so the listener does not take a malformed answer
            // for a good one.
            response.status = RequestStatus::ServerNotResponding;
            Trouble(kNotTheServer, e.what());
        }
    } else {
        response.status = request->responseCode() == 400 ? RequestStatus::BadRequest
                                                         : RequestStatus::ServerNotResponding;
        Trouble("answered HTTP " + std::to_string(request->responseCode()), "");
    }
    // Logged after parsing so that the line shows the final status. The body is present only for a
    // 200.
    Log("REQUEST RESPONSE: " + std::string(RequestStatusName(response.status)),
        jsonResult ? std::optional<std::string>(LoggedBody(*jsonResult)) : std::nullopt, "");
    listener(response);
}

void HTTPClient::Log(const std::optional<std::string>& mess1,
                     const std::optional<std::string>& mess2,
                     const std::optional<std::string>& mess3) {
    if (!enableLog) return;
    auto hidden = [](const std::optional<std::string>& text) -> std::optional<std::string> {
        if (!text) return text;
        return HideSecrets(*text);
    };
    // All three parts are filtered, since a token may sit in an address, in the parameters or in
    // an answer.
    print(hidden(mess1), hidden(mess2), hidden(mess3));
}

std::string HideSecrets(std::string text) {
    // As a form field (token=...&) and as a member of the JSON an answer carries, escaped
    // inside its "data" string or not.
    for (const std::string_view key : {"token=", "\"token\":\"", "\\\"token\\\":\\\""}) {
        // The search resumes just past the key, at the inserted stars, so a replaced value is not
        // found again and the loop moves forward.
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + key.size())) {
            // The plain form counts only at the start of a parameter: "a=1&token=abc&b=2" becomes
            // "a=1&token=***&b=2", while "mytoken=5" stays as it is.
            if (key == "token=" && at > 0 && text[at - 1] != '&' && text[at - 1] != '?' &&
                text[at - 1] != ' ') {
                continue;
            }
            const std::size_t start = at + key.size();
            // A form value ends at an ampersand, comma or space. A JSON value ends at a quote or a
            // backslash, the latter being what precedes an escaped closing quote.
            const std::size_t end = text.find_first_of(key == "token=" ? "&, " : "\\\"", start);
            // With no end character the rest of the text is replaced, so a value cut short is
            // hidden too.
            text.replace(start, (end == std::string::npos ? text.size() : end) - start, "***");
        }
    }
    return text;
}
