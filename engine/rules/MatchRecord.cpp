/*
 * Carries a match between three forms: the record in memory, a line of JSON and a column-aligned
 * text file. The two parsers check form and report through an optional error string; whether the
 * moves are legal is settled by replay, which plays them one at a time on an OwnedMatch.
 * notatedTurns listens to replay to turn board ids into points counted from the mover's side, and
 * matchFileText lays those out in columns. parseMatchFile goes the opposite way by the same
 * headers and offsets, so writer and reader must change together.
 */
#include "engine/rules/MatchRecord.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/rules/Rules.h"

namespace rules {

namespace {

using nlohmann::json;

// Returns false so that a bool function can report and leave in one statement; a null `error`
// drops the message.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::string recordText(const MatchRecord& record) {
    json turns = json::array();
    for (const RecordedTurn& t : record.turns) {
        json moves = json::array();
        // Moves lie flat, two numbers each: 13 to 7 then 8 to 7 is stored as [13,7,8,7], which
        // parseRecordText walks in steps of two.
        for (const RecordedMove& m : t.moves) {
            moves.push_back(m.from);
            moves.push_back(m.to);
        }
        turns.push_back(json::array({t.player, t.die1, t.die2, std::move(moves)}));
    }
    // Each element is a two-element list led by a string, the shape from which the JSON library
    // builds an object and not an array.
    json j = {{"v", 1},
              {"type", record.gameType},
              {"start", record.start},
              {"round", record.startRound},
              {"opponent", record.opponent},
              {"started", record.startedAt},
              {"winner", record.winner},
              {"turns", std::move(turns)}};
    return j.dump();
}

std::optional<MatchRecord> parseRecordText(const std::string& text, std::string* error) {
    // With exceptions switched off, malformed text comes back as a discarded value, tested before
    // anything is looked up in it.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    // Missing, not an integer and out of range all give nullopt, so the caller decides whether a
    // key is required or has a fallback.
    auto whole = [&](const char* key, int32_t lo, int32_t hi) -> std::optional<int32_t> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        const auto v = it->get<int64_t>();
        if (v < lo || v > hi) return std::nullopt;
        return static_cast<int32_t>(v);
    };
    auto text_of = [&](const char* key) -> std::string {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    MatchRecord r;
    const auto type = whole("type", 1, 2);
    const auto winnerValue = whole("winner", 0, 2);
    if (!type || !winnerValue) {
        Fail(error, "no game type or winner");
        return std::nullopt;
    }
    r.gameType = *type;
    r.winner = *winnerValue;
    // A missing or out-of-range round reads as 2, which withholds the first round's second checker
    // off the head.
    r.startRound = whole("round", 1, 2).value_or(2);
    r.start = text_of("start");
    r.opponent = text_of("opponent");
    r.startedAt = text_of("started");
    auto turns = j.find("turns");
    if (turns == j.end() || !turns->is_array()) {
        Fail(error, "no turns");
        return std::nullopt;
    }
    for (const json& t : *turns) {
        // The tests lean on short-circuiting: the array and its size are established before an
        // element is indexed. Sixteen numbers at most means eight moves, and an even count lets
        // the loop below read k + 1.
        const bool shaped = t.is_array() && t.size() == 4 && t[0].is_number_integer() &&
                            t[1].is_number_integer() && t[2].is_number_integer() &&
                            t[3].is_array() && t[3].size() % 2 == 0 && t[3].size() <= 16;
        if (!shaped) {
            Fail(error, "a turn is not [player, die1, die2, [moves]]");
            return std::nullopt;
        }
        RecordedTurn turn;
        turn.player = t[0].get<int32_t>();
        turn.die1 = t[1].get<int32_t>();
        turn.die2 = t[2].get<int32_t>();
        if ((turn.player != 1 && turn.player != 2) || turn.die1 < 1 || turn.die1 > 6 ||
            turn.die2 < 1 || turn.die2 > 6) {
            Fail(error, "a turn has no player or no dice");
            return std::nullopt;
        }
        for (std::size_t k = 0; k < t[3].size(); k += 2) {
            if (!t[3][k].is_number_integer() || !t[3][k + 1].is_number_integer()) {
                Fail(error, "a move is not two positions");
                return std::nullopt;
            }
            turn.moves.push_back(RecordedMove{t[3][k].get<int32_t>(), t[3][k + 1].get<int32_t>()});
        }
        r.turns.push_back(std::move(turn));
    }
    return r;
}

// Moves 13 to 7 with a hit and 8 to 7 without give "13/7* 8/7"; no moves give an empty string.
std::string notation(const std::vector<NotatedMove>& moves) {
    std::string text;
    for (const NotatedMove& m : moves) {
        if (!text.empty()) text += ' ';
        text += std::to_string(m.from) + "/" + std::to_string(m.to);
        if (m.hit) text += '*';
    }
    return text;
}

bool replay(const MatchRecord& record, OwnedMatch& m,
            const std::function<void(const ReplayStep&)>& visit, std::string* error) {
    const PositionParse start = parsePositionText(record.start);
    if (!start.position) return Fail(error, "the start position: " + start.error);
    // The variant stands both in the record and in its start text; they must agree, because the
    // recorded moves belong to one variant's paths.
    if (start.position->gameType != record.gameType)
        return Fail(error, "the start position is of the other variant");
    setUp(*start.position, m);
    MatchState& s = m.state;
    s.roundNumber = record.startRound;
    for (std::size_t t = 0; t < record.turns.size(); ++t) {
        const RecordedTurn& turn = record.turns[t];
        // The turn passes only when the side changes. The recorded player is then set outright, so
        // the record, not the start position or passTurn, decides who throws.
        if (t > 0 && s.currentPlayer != turn.player) passTurn(s);
        s.currentPlayer = turn.player;
        readThrow(s, turn.die1, turn.die2);
        ReplayStep step;
        step.turn = t;
        step.recorded = &turn;
        // Points at the live match, which later moves change: a visitor that wants to keep a
        // position has to copy it.
        step.state = &s;
        // This visit comes before any move of the turn, with movesMade at 0; notatedTurns relies
        // on it to open a new turn.
        if (visit) visit(step);
        for (const RecordedMove& move : turn.moves) {
            const std::string where =
                "turn " + std::to_string(t + 1) + ", move " + std::to_string(step.movesMade + 1) +
                " (" + std::to_string(move.from) + " to " + std::to_string(move.to) + ")";
            // Tested ahead of each move, so the move that wins is accepted and one recorded after
            // it is refused.
            if (winner(s) != 0) return Fail(error, where + ": the match was already over");
            // Before every move, as the turn does it.
            enterLesserMode(s);
            ChipData* chip = topChip(s, move.from);
            if (!chip || chip->color != turn.player)
                return Fail(error, where + ": no checker of the mover there");
            const LiftTargets targets = liftTargets(s, *chip);
            if (!targets.Contains(move.to)) return Fail(error, where + ": not a legal move");
            // liftTargets leaves the state as it is, so the die index it worked out is stored here
            // before the move is applied.
            s.lesserDiceIndex = targets.lesserDiceIndex;
            // Read before applyMove changes the checker. In notation a mileage going from 11 to 17
            // is 13/7, a start of -1 is the bar's 25, and an end of 24 is the 0 of a bear-off.
            const int32_t before = chip->mileage;
            const MoveResult result = applyMove(s, *chip, move.to, targets.movesDetailed);
            step.played.push_back(NotatedMove{ownPoint(before < 0 ? -1 : before),
                                              ownPoint(result.moved->mileage),
                                              result.hit != nullptr});
            ++step.movesMade;
            if (visit) visit(step);
        }
    }
    return true;
}

std::vector<NotatedTurn> notatedTurns(const MatchRecord& record, std::string* error) {
    std::vector<NotatedTurn> turns;
    OwnedMatch m(record.gameType);
    const bool ok = replay(
        record, m,
        [&](const ReplayStep& step) {
            if (step.movesMade == 0) {
                turns.push_back(NotatedTurn{
                    step.recorded->player, step.recorded->die1, step.recorded->die2, {}});
            } else {
                // `played` holds all moves of the turn so far, so it replaces the list; appending
                // would repeat the earlier ones.
                turns.back().moves = step.played;
            }
        },
        error);
    // Turns visited before the refused move are already in the list and are dropped, so a caller
    // gets the whole match or nothing.
    if (!ok) turns.clear();
    return turns;
}

// --- the match file ---

namespace {

// parseMatchFile compares whole lines with these, leading space included: changing one makes files
// already written unreadable.
constexpr const char* kClassicHeader = " 1 point match";
constexpr const char* kLongHeader = " 1 point long variant match";
// Where the right player's entry starts on a move line, and its " Wins" line.
constexpr std::size_t kRightColumn = 33;

// A throw without moves is just "52:", which parseMatchFile reads back as a turn with no moves.
std::string Entry(const NotatedTurn& t) {
    std::string text = std::to_string(t.die1) + std::to_string(t.die2) + ":";
    if (!t.moves.empty()) text += " " + notation(t.moves);
    return text;
}

// Text already at or past the width comes back uncut.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

const char* matchFileExtension(int32_t gameType) {
    return gameType == 2 ? ".txt" : ".mat";
}

std::string matchFileText(const MatchRecord& record, const std::string& playerName,
                          const std::string& computerName) {
    std::ostringstream out;
    out << (record.gameType == 2 ? kLongHeader : kClassicHeader) << "\n\n";
    out << " Game 1\n";
    out << Padded(" " + playerName + " : 0", kRightColumn) << computerName << " : 0\n";
    const std::vector<NotatedTurn> turns = notatedTurns(record);
    std::size_t line = 1;
    std::size_t i = 0;
    char number[16];
    // Each line holds the player's turn, then the computer's: a match the computer opens starts
    // with an empty left entry.
    while (i < turns.size()) {
        // The number is padded to three characters, putting ')' at index 3 and the first entry at
        // index 5, where parseMatchFile looks for them.
        std::snprintf(number, sizeof number, "%3zu) ", line++);
        std::string text = number;
        if (turns[i].player == 1) {
            text += Entry(turns[i++]);
        }
        // Four moves such as "66: 24/18 24/18 18/12 18/12" end at 32, so the right entry still
        // starts at 33; with four hit marks it starts at 37. If the next turn is the same side's,
        // it waits for a line of its own.
        if (i < turns.size() && turns[i].player == 2) {
            // A long left entry pushes the right one along: the space keeps them apart.
            text = Padded(text + " ", kRightColumn) + Entry(turns[i++]);
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << "\n";
    }
    if (record.winner == 1 || record.winner == 2) {
        // Indents of 6 and 34 fall on either side of kRightColumn, which is how the parser tells
        // the winner.
        const std::size_t indent = record.winner == 1 ? 6 : kRightColumn + 1;
        out << std::string(indent, ' ') << "Wins 1 point\n";
    }
    return out.str();
}

std::optional<MatchRecord> parseMatchFile(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    // The file carries no opponent kind, start time or round, so those fields keep the record's
    // defaults.
    MatchRecord r;
    bool header = false;
    bool names = false;
    bool inGame = false;
    auto fail = [&](const std::string& why) -> std::optional<MatchRecord> {
        Fail(error, why);
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF ending, which would spoil the exact
        // comparisons below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!header) {
            if (line.empty()) continue;
            if (line == kClassicHeader) {
                r.gameType = 1;
            } else if (line == kLongHeader) {
                r.gameType = 2;
            } else {
                return fail("no match header");
            }
            header = true;
            continue;
        }
        if (line.empty()) continue;
        if (!inGame) {
            if (line != " Game 1") return fail("no \" Game 1\" line");
            inGame = true;
            continue;
        }
        // The names line is passed over unread. Doing so before the search for "Wins" keeps a
        // player's name with that word from ending the match.
        if (!names) {
            names = true;
            continue;
        }
        // Must precede the move-line test, which a result line would fail. Reading stops here;
        // without such a line the winner stays 0.
        if (line.find("Wins") != std::string::npos) {
            r.winner = line.find_first_not_of(' ') >= kRightColumn ? 2 : 1;
            break;
        }
        if (line.size() < 5 || line[3] != ')') return fail("not a move line: \"" + line + "\"");
        // Entries start at a throw ("52:"); a lone entry is the right one when it starts in
        // the right column.
        std::vector<std::pair<std::size_t, std::string>> entries;
        // A three-character token ending in ':' opens an entry and later tokens join it, so "52:
        // 13/8 6/4" becomes one string. A token ahead of the first throw is refused.
        for (std::size_t at = 5; at < line.size();) {
            const std::size_t begin = line.find_first_not_of(' ', at);
            if (begin == std::string::npos) break;
            std::size_t end = line.find(' ', begin);
            if (end == std::string::npos) end = line.size();
            const std::string token = line.substr(begin, end - begin);
            if (token.size() == 3 && token[2] == ':') {
                entries.emplace_back(begin, token);
            } else if (entries.empty()) {
                return fail("not a throw: \"" + token + "\"");
            } else {
                entries.back().second += " " + token;
            }
            at = end;
        }
        if (entries.size() > 2) return fail("more than two throws on a line: \"" + line + "\"");
        for (std::size_t e = 0; e < entries.size(); ++e) {
            // With two entries their order decides, since a long left one may push the right one
            // off its column; a lone entry is judged by where it starts.
            const int32_t player =
                (entries.size() == 2 ? e == 1 : entries[e].first >= kRightColumn) ? 2 : 1;
            std::istringstream entry(entries[e].second);
            std::string dice;
            entry >> dice;
            if (dice[0] < '1' || dice[0] > '6' || dice[1] < '1' || dice[1] > '6')
                return fail("not a throw: \"" + dice + "\"");
            RecordedTurn turn;
            turn.player = player;
            turn.die1 = dice[0] - '0';
            turn.die2 = dice[1] - '0';
            std::string move;
            while (entry >> move) {
                int from = 0;
                int to = 0;
                // Scanning stops after the second number, so the '*' of "13/7*" is ignored; replay
                // works out hits afresh.
                if (std::sscanf(move.c_str(), "%d/%d", &from, &to) != 2 || from < 1 || from > 25 ||
                    to < 0 || to > 24)
                    return fail("not a move: \"" + move + "\"");
                // Points counted from the mover's side become board ids: 25 is position 26 for
                // player 1 and 25 for player 2, and a 0 becomes the column tapped to bear off, 13
                // for player 1.
                const int32_t fromId =
                    from == 25 ? barOf(player) : boardPosition(r.gameType, player, from);
                const int32_t toId = to == 0 ? bearOffColumn(r.gameType, player)
                                             : boardPosition(r.gameType, player, to);
                turn.moves.push_back(RecordedMove{fromId, toId});
            }
            // The first throw settles who opens, so the start text waits until that player is
            // known.
            if (r.turns.empty()) {
                OwnedMatch start(r.gameType);
                start.SetStart();
                start.state.currentPlayer = player;
                r.start = positionText(start.state);
            }
            r.turns.push_back(std::move(turn));
        }
    }
    // Also catches empty text, where the loop never reached a header.
    if (!inGame) return fail("no game in the file");
    if (r.turns.empty()) {
        OwnedMatch start(r.gameType);
        start.SetStart();
        r.start = positionText(start.state);
    }
    return r;
}

}  // namespace rules
