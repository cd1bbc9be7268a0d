#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace server {

// The schema's steps after the first, which creates the tables in each store's own dialect:
// plain SQL that SQLite and PostgreSQL read alike, so each is written once for both stores.
// Step N of a store takes a database of schema version N to N + 1. Append; never edit a shipped
// one. A step the two dialects cannot share belongs in each store's own list instead, and then
// every later one too.
inline constexpr std::string_view kSharedSchemaSteps[] = {
    R"sql(
-- Players registered before new players were named kept the game's "no name yet" text, which
-- the ratings showed as a name.
UPDATE players SET name = 'Player_' || id WHERE name = '-=Nickname=-';
)sql",
    R"sql(
-- The hash of the secret handed to a player at registration; NULL for players registered
-- before, who are given one at their next sync.
ALTER TABLE players ADD COLUMN token_hash TEXT;
-- A win the game sends again (it keeps unsent wins and sends them at its next start) is
-- counted once.
ALTER TABLE wins ADD COLUMN win_id TEXT;
CREATE UNIQUE INDEX wins_once ON wins (player_id, win_id) WHERE win_id IS NOT NULL;
)sql",
};

inline constexpr std::size_t kSchemaSteps = 1 + std::size(kSharedSchemaSteps);

// A store's steps: its own first one, then the shared ones.
constexpr std::array<std::string_view, kSchemaSteps> SchemaSteps(std::string_view createTables) {
    std::array<std::string_view, kSchemaSteps> steps{createTables};
    for (std::size_t i = 0; i < std::size(kSharedSchemaSteps); ++i)
        steps[i + 1] = kSharedSchemaSteps[i];
    return steps;
}

}  // namespace server
