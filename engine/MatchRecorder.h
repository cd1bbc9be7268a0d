#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/MatchEvents.h"
#include "engine/rules/MatchRecord.h"

class DataManager;
class GameController;

// Keeps the record of the match in play from the controller's events and writes it to the
// player's store: with the saved game at each round's end, so a crash costs at most the round in
// play, and once more when the match ends. A resumed match goes on in the record it left; a new
// match leaves an unfinished one of its type as left. The store keeps the newest kKept records.
class MatchRecorder {
public:
    static constexpr std::size_t kKept = 500;

    MatchRecorder(GameController& controller, DataManager* metrics);
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    enum class Start {
        // From the opening: an unfinished record of the type is left.
        New,
        // From the saved game: the unfinished record of the type goes on.
        Resumed,
        // From a position the run was given: the player's own records stay as they are.
        Given,
    };
    // Before the match's first throw.
    void Begin(Start start, int32_t startRound);
    // The writes of the record as the round-end save keeps it, for that save's group.
    std::function<void(DataManager&)> RoundWrites() const;

    const rules::MatchRecord& record() const { return record_; }
    // The record's row in the store; 0 before its first write has gone through.
    int32_t rowId() const;

    // Writes `record` as the row named `uid`, inserting it and dropping the oldest beyond kKept.
    static void Write(DataManager& metrics, const std::string& uid,
                      const rules::MatchRecord& record, int32_t result);

private:
    void OnThrow(const DiceRead& read);
    void OnMove(const MoveMade& move);
    void OnUndo();
    void OnTurnPassed();
    void OnEnded(const MatchOutcome& outcome);

    GameController& controller_;
    DataManager* metrics_;
    rules::MatchRecord record_;
    std::string uid_;
    // The player's turn in play: a restart plays its throw again, so a round's write leaves it out.
    bool playerTurnOpen_ = false;
};
