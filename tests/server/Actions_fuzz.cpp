// libFuzzer target of the server's request path without the socket: the form parser, then the
// action handlers over a real store. Any body must be refused or answered (never a crash, a
// hang or unbounded memory), and every answer must be JSON the game's client can read.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json/Reader.h"
#include "server/Actions.h"
#include "server/Form.h"
#include "server/SqliteStore.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_server_actions: %s\n", what);
    std::abort();
}

// A store in a file of its own (the store wants write-ahead logging), started afresh now and
// then so registrations do not pile up.
struct Server {
    std::filesystem::path dir;
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::Actions> actions;
    int handled = 0;
    Server() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-fuzz-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~Server() {
        actions.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    void Restart() {
        actions.reset();
        store.reset();
        for (const char* name : {"server.db", "server.db-wal", "server.db-shm"})
            std::filesystem::remove(dir / name);
        store = std::make_unique<server::SqliteStore>(dir / "server.db");
        actions =
            std::make_unique<server::Actions>(*store, [] { return std::int64_t{1715774400}; });
        // Two players, so the actions that need a known id find one.
        for (int i = 0; i < 2; ++i)
            actions->Handle(*server::Form::Parse("action=registerUser"));
        handled = 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    if (!server.actions || ++server.handled > 5000) server.Restart();
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::optional<server::Form> form = server::Form::Parse(body);
    if (!form) return 0;
    if (form->size() > server::Form::kMaxFields) Fail("more fields than the parser allows");
    const server::Answer answer = server.actions->Handle(*form);
    // An answer, a refusal, or a write to a player refused for want of the player's token: the
    // registrations above hand tokens out, and no fuzzed body knows them.
    if (answer.status != 200 && answer.status != 400 && answer.status != 403)
        Fail("an answer status the client never sees");
    if (!platform::json::Parse(answer.body)) Fail("an answer that is not JSON");
    if (answer.status != 200 && answer.refusal.empty()) Fail("a refusal without its reason");
    return 0;
}
