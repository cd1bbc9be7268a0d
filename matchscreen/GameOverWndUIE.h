#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "profile/MatchOutcome.h"
#include "profile/ResponseData.h"
#include "ui/WindowUIE.h"

namespace platform {
class Random;
}

// The result window at the end of a match: the winner's panel (avatar "AvatarImage", name
// "WinnerName", level "LevelText", the "Crown" shaking over it, fireworks "FireWorks" behind
// the mask "FireWorksMask" for a human win), the table of the best results of the match's type
// ("PlayerRow1".."PlayerRow7", hidden until the server's answer fills them) and two buttons:
// "LeftButton" leaves, "RightButton" starts a new match.
class GameOverWndUIE : public WindowUIE {
public:
    enum class ButtonTag {
        Exit = 0,
        NewGame = 1,
    };
    // Rows of the best-results table.
    static constexpr int kBestRows = 7;

    platform::Event<ButtonTag> pressButtonEvent;
    // The computer's name, picture and level; the run's seeded source unless a test hands in
    // its own.
    platform::Random* random = nullptr;
    // Set before Open while the match's win is still on its way to the server: the best results
    // are asked for once RequestBestResults is called, so they cannot miss that win.
    bool awaitWinReport = false;

    // Shows the winner of the match and asks the server for the best results of its type;
    // without the player's profile the window logs "No player data!" and removes itself.
    void Open(const MatchOutcome& outcome);
    // Sends "getBestResults" (once); its answer fills the table.
    void RequestBestResults();
    // The buttons' action: "LeftButton" answers Exit, "RightButton" NewGame; the window closes
    // on any.
    void OnButtonPress(platform::SceneObject* button);
    // The listener of "getBestResults": fills the rows from an answer with status OK.
    void OnBestResults(const ResponseData& response);

    bool isUserWinner() const { return isUserWinner_; }
    // Whether the "getBestResults" answer has come (whatever its status).
    bool bestResultsAnswered() const { return bestResultsAnswered_; }
    // Rows filled from the answer.
    int32_t rowsShown() const { return rowsShown_; }

private:
    bool bestResultsAsked_ = false;
    void ShowHumanWinner();
    void ShowComputerWinner();
    void MarkPlayerRow(platform::SceneObject& row, const std::string& position);

    std::string nickname_;
    int32_t playerId_ = 0;
    int32_t gameType_ = 0;
    bool isUserWinner_ = false;
    bool pressed_ = false;
    bool bestResultsAnswered_ = false;
    int32_t rowsShown_ = 0;
};
