// backgammon-server: the game server the game talks to over HTTP.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "server/Actions.h"
#include "server/HttpServer.h"
#include "server/OpenStore.h"

namespace {

// Where to serve, split in two because HttpOptions takes host and port separately. ParseListen
// requires the host to be non-empty and checks nothing else about it.
struct Listen {
    std::string host;
    std::uint16_t port = 0;
};

// "HOST:PORT", split at the last colon; port 0 picks a free one.
Listen ParseListen(const std::string& text) {
    // Taking the last colon leaves a host its own colons: "[::1]:8787" gives the host "[::1]" and
    // the port 8787. A text such as ":8787" has no host and is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw CLI::ValidationError("--listen", "expected HOST:PORT, got " + text);
    }
    Listen listen{text.substr(0, colon), 0};
    const std::string port = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character it cannot use, so the end test is what refuses
    // "80a". The upper bound matters for the cast below: 65536 would turn into 0, which asks for a
    // free port.
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value > 65535) {
        throw CLI::ValidationError("--listen", "expected a port of 0 to 65535, got " + port);
    }
    listen.port = static_cast<std::uint16_t>(value);
    return listen;
}

// Opens the database itself and leaves a delivery there for the player's next start; no HTTP is
// involved. The result is the exit status, 1 when the store does not accept the id.
int Grant(const std::string& db, std::int32_t id, std::int32_t keys, std::int32_t level) {
    const auto store = server::OpenStore(db);
    // The delivery takes the level first and the keys second, the reverse of this function's
    // parameters. Both are the same integer type, so a mix-up would still compile.
    if (!store->QueueDelivery(id, {level, keys}, server::SystemClock())) {
        std::cerr << "backgammon-server: no player " << id << " in " << server::ShownDatabase(db)
                  << "\n";
        return 1;
    }
    std::cout << "Queued for player " << id << ": " << keys << " keys, level " << level
              << "; delivered at the player's next start.\n";
    return 0;
}

// Serves on a second thread while the calling thread sleeps in sigwait until a stop signal
// arrives. The locals are destroyed in reverse order, so the HTTP server goes before the actions
// and the store it works on. Returns 1 when the address cannot be bound.
int Serve(const std::string& db, const Listen& listen, const std::string& basePath,
          std::size_t requestsPerMinute, std::size_t winsPerMinute) {
    // Blocked before any thread starts, so only the wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const auto store = server::OpenStore(db);
    server::Actions actions(*store);
    server::HttpOptions options;
    options.host = listen.host;
    options.port = listen.port;
    options.basePath = basePath;
    options.requestsPerMinute = requestsPerMinute;
    options.winsPerMinute = winsPerMinute;
    std::mutex logMutex;
    // The lock keeps lines whole if several threads log at once. The mutex is captured by
    // reference and therefore has to be declared before the server that holds this callback.
    options.log = [&logMutex](std::string_view line) {
        std::lock_guard lock(logMutex);
        std::cerr << "backgammon-server: " << line << "\n";
    };
    server::HttpServer http(actions, options);
    std::string error;
    // Binding before the thread starts lets a failure be reported here, and makes the real port
    // known for the message below.
    if (!http.Bind(&error)) {
        std::cerr << "backgammon-server: " << error << "\n";
        return 1;
    }
    // The port comes from the server, not from `listen`, which still holds 0 when a free one was
    // asked for. std::endl flushes, so a program reading this through a pipe sees it at once.
    std::cout << "Serving http://" << listen.host << ":" << http.port() << basePath
              << server::kScriptName << " from " << server::ShownDatabase(db) << std::endl;

    std::thread serving([&http] {
        http.Run();
        // Run ends on its own only when serving failed; wake the wait below.
        kill(getpid(), SIGTERM);
    });
    int received = 0;
    sigwait(&stopSignals, &received);
    // Stop makes Run return if it is still going. The join must follow before the function ends:
    // destroying a thread that was not joined terminates the process, and its lambda refers to
    // `http`.
    http.Stop();
    serving.join();
    std::cout << "Stopped." << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"The backgammon game server: form POST to BASE-PATH" +
                     std::string(server::kScriptName) + ", JSON answers.",
                 "backgammon-server"};
    cli.footer("Points: a win scores " + std::to_string(server::kPointsPerWin) +
               " plus one for every checker the opponent still has on the board. The ratings "
               "rank players by points over the day, the week (from Monday), the month and in "
               "total, in the server's local time.");
    // The help texts below are built from these variables, so the defaults have to be set before
    // the options are added.
    std::string listenText = "127.0.0.1:8787";
    std::string db = "backgammon-server.db";
    std::string basePath = "/velmo/";
    cli.add_option(
           "--listen", listenText,
           "Address and port to serve on; port 0 picks a free one (default: " + listenText + ")")
        ->type_name("HOST:PORT");
    cli.add_option("--db", db,
                   "The SQLite database file, created and migrated when needed (default: " + db +
                       ", in the working folder), or a PostgreSQL database as a connection URI, "
                       "postgresql://USER@HOST:PORT/DBNAME, or in libpq's keyword form, "
                       "'host=HOST dbname=DBNAME user=USER', whose schema is created on first "
                       "start")
        ->type_name("FILE|URI");
    cli.add_option("--base-path", basePath,
                   "The path in front of the script's name (default: " + basePath + ")")
        ->type_name("PATH")
        ->check([](const std::string& p) {
            // An empty string means "accepted" to CLI11. A lone "/" passes, being both first and
            // last character; "velmo/" and "/velmo" do not.
            return p.size() >= 1 && p.front() == '/' && p.back() == '/'
                       ? std::string()
                       : std::string("must start and end with '/'");
        });

    std::size_t requestsPerMinute = 300;
    std::size_t winsPerMinute = 30;
    cli.add_option("--requests-per-minute", requestsPerMinute,
                   "Requests one client address may send a minute before it is answered 429; 0 "
                   "for no limit (default: " +
                       std::to_string(requestsPerMinute) + ")")
        ->type_name("N");
    cli.add_option("--wins-per-minute", winsPerMinute,
                   "Wins one client address may report a minute; 0 for no limit (default: " +
                       std::to_string(winsPerMinute) + ")")
        ->type_name("N");

    std::int32_t grantId = 0;
    std::int32_t grantKeys = 0;
    std::int32_t grantLevel = 0;
    CLI::App* grant = cli.add_subcommand(
        "grant", "Queue keys and a level for a player, handed over once at the next start");
    // --db may follow the subcommand's name.
    grant->fallthrough();
    // The upper bound is the largest value grantId can hold. The empty description keeps the range
    // out of the help text.
    grant->add_option("--id", grantId, "The player's id, from 2")
        ->type_name("N")
        ->required()
        ->check(CLI::Range(2, 2147483647).description(""));
    grant->add_option("--keys", grantKeys, "Keys to add, up to 1000000 (default: 0)")
        ->type_name("K")
        ->check(CLI::Range(0, 1000000).description(""));
    grant
        ->add_option("--level", grantLevel,
                     "Level to set, up to 1000000 (default: 0, the level stays)")
        ->type_name("L")
        ->check(CLI::Range(0, 1000000).description(""));

    Listen listen;
    try {
        cli.parse(argc, argv);
        // Parsed inside the try block because it throws a CLI error too, so a bad address is
        // reported like any other wrong option. This happens for `grant` as well, although it does
        // not use the address.
        listen = ParseListen(listenText);
        // Each of the two may be left out, but with both at 0 there would be nothing to deliver.
        if (grant->parsed() && grantKeys == 0 && grantLevel == 0) {
            throw CLI::ValidationError("grant", "give --keys or --level");
        }
    } catch (const CLI::CallForHelp& e) {
        // Prints the help of the subcommand asked about, if any.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // CallForHelp is itself a ParseError, so its handler has to stand before this one;
        // otherwise --help would end as an error with status 2.
        std::cerr << "backgammon-server: " << e.what() << " (see --help)\n";
        return 2;
    }

    try {
        if (grant->parsed()) return Grant(db, grantId, grantKeys, grantLevel);
        return Serve(db, listen, basePath, requestsPerMinute, winsPerMinute);
    } catch (const std::exception& e) {
        // Whatever goes wrong after parsing ends with status 1, so a caller can tell it from a
        // wrong option, which gives 2.
        std::cerr << "backgammon-server: " << e.what() << "\n";
        return 1;
    }
}
