#include "server/HttpServer.h"

#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json/Writer.h"
#include "server/Actions.h"
#include "server/Dispatcher.h"
#include "server/Form.h"
#include "server/RateLimit.h"
#include "server/RefusalLog.h"
#include "server/Store.h"
#include "server/Validation.h"

namespace server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
// Enough for any client; the library's default of 5 makes a polling client reconnect often.
constexpr std::size_t kKeepAliveRequests = 10'000;

std::string ErrorBody(std::string_view reason) {
    std::string payload = "{\"error\":";
    platform::json::WriteString(reason, payload);
    payload += '}';
    return WrapAnswer(0, payload);
}

// What the store calls of one request may take together before it is answered 503.
constexpr auto kStoreBudget = std::chrono::seconds(8);

// Descriptors kept for the store, its journal and the log beside the connections.
constexpr rlim_t kSpareDescriptors = 64;
constexpr std::size_t kMaxConnections = 4096;

// As many connections as the process may open descriptors for, keeping some spare.
std::size_t ConnectionLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kMaxConnections;
    }
    const rlim_t usable = limit.rlim_cur > 2 * kSpareDescriptors
                              ? limit.rlim_cur - kSpareDescriptors
                              : limit.rlim_cur / 2;
    return std::min<std::size_t>(kMaxConnections, std::max<rlim_t>(usable, 1));
}

// The library's server, with each connection it accepts handed to the dispatcher instead of to
// a thread of its own.
class Front : public httplib::Server {
public:
    // Set while the library's accepting loop runs (it makes its task queue at the start).
    Dispatcher* dispatcher = nullptr;

    bool Serve(httplib::Stream& stream, bool closeConnection, bool& closed) {
        return process_request(stream, closeConnection, closed, nullptr);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        dispatcher->Adopt(sock);
        return true;
    }
};

}  // namespace

struct HttpServer::Impl {
    Impl(Actions& a, HttpOptions o)
        : actions(a),
          options(std::move(o)),
          refusals([this](std::string_view line) {
              if (options.log) options.log(line);
          }),
          rateLimit({options.requestsPerMinute, options.winsPerMinute}) {}

    // A refused or failed request: a few lines a minute per client address, the rest summed up.
    void Log(const httplib::Request& req, const std::string& line) {
        refusals.Refused(req.remote_addr, line);
    }

    void Answer(const httplib::Request& req, httplib::Response& res, std::optional<Form> form) {
        if (req.path != options.basePath + std::string(kScriptName)) {
            res.status = 404;
            res.set_content(ErrorBody("no such script"), kJsonType);
            return;
        }
        const std::string* action = form ? form->Find("action") : nullptr;
        if (!rateLimit.Allow(req.remote_addr, action && *action == "iWinLocally")) {
            res.status = 429;
            res.set_header("Retry-After", "60");
            res.set_content(ErrorBody("too many requests"), kJsonType);
            Log(req, "refused a request: too many from its address");
            return;
        }
        if (!form) {
            res.status = 400;
            res.set_content(ErrorBody("malformed form"), kJsonType);
            Log(req, "refused a request: malformed form");
            return;
        }
        try {
            // Within what the game waits, with time to spare for the answer's way back.
            const RequestDeadline deadline(kStoreBudget);
            server::Answer answer = actions.Handle(*form);
            res.status = answer.status;
            // The library's set_content copies the body (58 KB for the ratings); moved in, it is
            // written from where the actions built it.
            res.body = std::move(answer.body);
            res.set_header("Content-Type", kJsonType);
            if (!answer.refusal.empty()) {
                std::string line = "refused a request";
                const std::string* id = form->Find("id");
                if (id && ParseInteger(*id, 0, 2'147'483'647)) line += " from player " + *id;
                Log(req, line + ": " + answer.refusal);
            }
        } catch (const StoreUnavailable& e) {
            res.status = 503;
            res.set_header("Retry-After", "30");
            res.set_content(ErrorBody("the database is not answering"), kJsonType);
            Log(req, std::string("request failed: ") + e.what());
        } catch (const std::exception& e) {
            res.status = 500;
            res.set_content(ErrorBody("server failure"), kJsonType);
            Log(req, std::string("request failed: ") + e.what());
        }
    }

    Actions& actions;
    HttpOptions options;
    RefusalLog refusals;
    RateLimit rateLimit;
    Front http;
    std::uint16_t port = 0;
    socket_t listenSocket = INVALID_SOCKET;
    std::mutex stopMutex;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
};

HttpServer::HttpServer(Actions& actions, HttpOptions options)
    : impl_(std::make_unique<Impl>(actions, std::move(options))) {
    Impl& s = *impl_;
    s.http.set_tcp_nodelay(true);
    // The library's default adds SO_REUSEPORT, with which a second server on the same port starts
    // without an error and takes half of the requests.
    s.http.set_socket_options([&s](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // The last socket set up is the one that was bound.
        s.listenSocket = sock;
    });
    // The connections are kept by the dispatcher; the library only announces these to clients.
    s.http.set_keep_alive_max_count(kKeepAliveRequests);
    s.http.set_keep_alive_timeout(s.options.keepAliveSeconds);
    // Longer bodies are refused before they are read.
    s.http.set_payload_max_length(kMaxBodyBytes);
    DispatchLimits limits;
    limits.workers = s.options.threads;
    limits.requestTime = std::chrono::seconds(s.options.readTimeoutSeconds);
    limits.idleTime = std::chrono::seconds(s.options.keepAliveSeconds);
    limits.writeTime = std::chrono::seconds(s.options.readTimeoutSeconds);
    limits.maxRequestsPerConnection = kKeepAliveRequests;
    limits.maxConnections = ConnectionLimit();
    limits.maxBodyBytes = kMaxBodyBytes;
    {
        const std::string body = ErrorBody("malformed request");
        limits.malformedAnswer =
            "HTTP/1.1 400 Bad Request\r\nContent-Type: " + std::string(kJsonType) +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
            body;
    }
    limits.malformed = [&s](std::string_view address) {
        s.refusals.Refused(address, "refused a request: malformed framing");
    };
    s.http.new_task_queue = [&s, limits] {
        auto* dispatcher =
            new Dispatcher(limits, [&s](httplib::Stream& stream, bool last, bool& closed) {
                return s.http.Serve(stream, last, closed);
            });
        s.http.dispatcher = dispatcher;
        return dispatcher;
    };

    // The body is read here rather than by the library, whose own form reader refuses forms
    // over 8 KB with 413 and would not say why.
    s.http.Post(".*", [&s](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) {
        // The game sends a form, never a multipart body, which the library would hand over
        // in parts this server does not read.
        if (req.is_multipart_form_data()) {
            res.status = 415;
            res.set_header("Connection", "close");
            res.set_content(ErrorBody("the body must be application/x-www-form-urlencoded"),
                            kJsonType);
            s.Log(req, "refused a request: multipart body");
            return;
        }
        std::string body;
        const bool read = reader([&](const char* data, std::size_t length) {
            if (body.size() + length > kMaxBodyBytes) return false;
            body.append(data, length);
            return true;
        });
        // A body over the limit (announced or sent in chunks) or cut short: what is left of it
        // cannot be told from a next request, so the connection ends with this answer.
        if (!read) {
            res.status = 400;
            res.set_header("Connection", "close");
            res.set_content(ErrorBody("request too long or cut short"), kJsonType);
            s.Log(req, "refused a request: request too long or cut short");
            return;
        }
        s.Answer(req, res, Form::Parse(body));
    });
    s.http.Get(".*", [&s](const httplib::Request& req, httplib::Response& res) {
        std::vector<std::pair<std::string, std::string>> pairs(req.params.begin(),
                                                               req.params.end());
        s.Answer(req, res, Form::FromPairs(std::move(pairs)));
    });
    // The game only posts and gets; any other method the library knows is named as not allowed.
    const auto notAllowed = [&s](const httplib::Request& req, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET, POST");
        res.set_content(ErrorBody("method not allowed"), kJsonType);
        s.Log(req, "refused a request: method " + req.method);
    };
    s.http.Put(".*", notAllowed);
    s.http.Patch(".*", notAllowed);
    s.http.Delete(".*", notAllowed);
    s.http.Options(".*", notAllowed);
    // Answers the library makes itself (a body over the limit, a broken request line, a method
    // other than GET and POST) still carry the protocol's JSON, and an over-long body counts as
    // a bad request like any other.
    s.http.set_error_handler(httplib::Server::HandlerWithResponse(
        [&s](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (res.status == 413) {
                res.status = 400;
                res.set_content(ErrorBody("request too long"), kJsonType);
                s.Log(req, "refused a request: request too long");
            } else if (!req.method.empty() && req.method != "GET" && req.method != "POST" &&
                       req.method != "HEAD") {
                res.status = 405;
                res.set_header("Allow", "GET, POST");
                res.set_content(ErrorBody("method not allowed"), kJsonType);
            } else {
                res.set_content(ErrorBody("bad request"), kJsonType);
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
}

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::Bind(std::string* error) {
    Impl& s = *impl_;
    const int port =
        s.options.port == 0
            ? s.http.bind_to_any_port(s.options.host)
            : (s.http.bind_to_port(s.options.host, s.options.port) ? s.options.port : -1);
    if (port <= 0) {
        if (error) {
            *error = "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port);
        }
        return false;
    }
    s.port = static_cast<std::uint16_t>(port);
    // The library listens with a backlog of 5, so a burst of new connections (a crowd of players
    // reaching a server that has just started) has the rest of them dropped, and some clients
    // see their connection closed unanswered. Listening again only enlarges the queue.
    listen(s.listenSocket, SOMAXCONN);
    return true;
}

std::uint16_t HttpServer::port() const {
    return impl_->port;
}

void HttpServer::Run() {
    Impl& s = *impl_;
    // Paired with Stop: whichever of the two comes second sees the other's flag.
    s.started = true;
    if (!s.stopRequested) s.http.listen_after_bind();
    s.finished = true;
}

void HttpServer::Stop() {
    Impl& s = *impl_;
    std::lock_guard lock(s.stopMutex);
    s.stopRequested = true;
    // The library ignores a stop that comes before its loop has begun, and asserts on a second
    // one, so stop it once, as soon as it runs, and wait for Run to return.
    bool stopped = false;
    while (s.started && !s.finished) {
        if (!stopped && s.http.is_running()) {
            s.http.stop();
            stopped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace server
