#include "profile/HTTPClient.h"

#include <exception>
#include <utility>

#include "platform/core/World.h"
#include "platform/json/Reader.h"

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// Answer bodies in the log: whole up to the limit, else cut on a character boundary.
std::string LoggedBody(const std::string& body) {
    if (body.size() <= HTTPClient::kLoggedBodyBytes) return body;
    std::size_t cut = HTTPClient::kLoggedBodyBytes;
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
    if (useDirectHttp) {
        directClient = std::make_unique<platform::net::WebClient>(Http(), timeoutSeconds);
    }
}

platform::net::HttpSystem& HTTPClient::Http() {
    return platform::net::HttpSystem::Of(world());
}

void HTTPClient::SendRequest(const std::string& method, const RequestData& requestData,
                             RequestListener listener) {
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

void HTTPClient::SendRequestPOST(const std::string& method, const RequestData& requestData,
                                 RequestListener listener) {
    Log("REQUEST: " + host + method + ".php", requestData.queryString(), "");
    const std::string uri = host + method + ".php";
    StartRoutine(SendWebRequest(uri, requestData.FormBody(), std::move(listener)));
}

void HTTPClient::SendRequestGET(const std::string& method, const RequestData& requestData,
                                RequestListener listener) {
    Log("REQUEST: " + host + method + ".php?", requestData.queryString(), "");
    StartRoutine(
        SendWebRequest(host + method + ".php?" + requestData.UrlQuery(), std::move(listener)));
}

platform::Routine HTTPClient::SendWebRequest(const std::string& uri, RequestListener listener) {
    platform::net::HttpRequest request;
    request.method = platform::net::HttpMethod::Get;
    request.url = uri;
    request.timeoutSeconds = timeoutSeconds;
    return AwaitWebRequest(Http().Send(std::move(request)), std::move(listener));
}

platform::Routine HTTPClient::SendWebRequest(const std::string& uri, std::string data,
                                             RequestListener listener) {
    platform::net::HttpRequest request;
    request.method = platform::net::HttpMethod::Post;
    request.url = uri;
    request.body = std::move(data);
    request.contentType = kFormContentType;
    request.timeoutSeconds = timeoutSeconds;
    return AwaitWebRequest(Http().Send(std::move(request)), std::move(listener));
}

platform::Routine HTTPClient::AwaitWebRequest(
    std::shared_ptr<const platform::net::HttpTransfer> request, RequestListener listener) {
    // The parameter keeps the request alive; the predicate holds only a plain pointer, because
    // GCC 12 released a shared_ptr captured by an awaiter temporary twice (a crash on the
    // routine's end).
    const platform::net::HttpTransfer* pending = request.get();
    co_await platform::WaitUntil{[pending] { return pending->isDone(); }};
    CompleteRequest(*request, listener);
}

void HTTPClient::CompleteRequest(const platform::net::HttpTransfer& request,
                                 const RequestListener& listener) {
    Log("REQUEST RESPONSE: " + std::to_string(request.responseCode()), ErrorText(request),
        LoggedBody(request.body()));
    ResponseData response;
    if (request.networkError()) {
        response.status = RequestStatus::NoConnection;
    } else if (request.responseCode() >= 400) {
        response.status = request.responseCode() == 400 ? RequestStatus::BadRequest
                                                        : RequestStatus::ServerNotResponding;
    } else if (!request.body().empty()) {
        response.status = RequestStatus::OK;
        ParseJSONResponse(request.body(), response);
    }
    listener(response);
}

void HTTPClient::ParseJSONResponse(const std::string& jsonResponse, ResponseData& response) {
    const std::optional<platform::json::Node> node = platform::json::Parse(jsonResponse);
    if (!node) return;
    const platform::json::Object* members = node->AsObject();
    if (!members) return;
    for (const platform::json::Member& member : *members) {
        if (member.name == "result") {
            response.result = member.value.AsInt();
        } else if (member.name == "data") {
            response.data = member.value.Value();
        }
    }
}

void HTTPClient::SendRequestDirect(const std::string& method, const RequestData& requestData,
                                   RequestListener listener) {
    if (!directClient) return;
    Log("REQUEST SENT: " + host + method, requestData.queryString(), "");
    auto request = directClient->Get(host + method + ".php?" + requestData.UrlQuery());
    StartRoutine(AwaitDirectRequest(std::move(request), std::move(listener)));
}

platform::Routine HTTPClient::AwaitDirectRequest(
    std::shared_ptr<const platform::net::HttpTransfer> request, RequestListener listener) {
    // The parameter keeps the request alive; the predicate holds only a plain pointer, because
    // GCC 12 released a shared_ptr captured by an awaiter temporary twice (a crash on the
    // routine's end).
    const platform::net::HttpTransfer* pending = request.get();
    co_await platform::WaitUntil{[pending] { return pending->isDone(); }};
    ResponseData response;
    std::optional<std::string> jsonResult;
    if (request->networkError()) {
        response.status = RequestStatus::NoConnection;
    } else if (request->responseCode() == 200) {
        jsonResult = request->body();
        response.status = RequestStatus::OK;
        try {
            ParseJSONResponse(*jsonResult, response);
        } catch (const std::exception&) {
            response.status = RequestStatus::ServerNotResponding;
        }
    } else if (request->responseCode() == 400) {
        response.status = RequestStatus::BadRequest;
    } else {
        response.status = RequestStatus::ServerNotResponding;
    }
    Log("REQUEST RESPONSE: " + std::string(RequestStatusName(response.status)),
        jsonResult ? std::optional<std::string>(LoggedBody(*jsonResult)) : std::nullopt, "");
    listener(response);
}

void HTTPClient::Log(const std::optional<std::string>& mess1,
                     const std::optional<std::string>& mess2,
                     const std::optional<std::string>& mess3) {
    if (enableLog) print(mess1, mess2, mess3);
}
