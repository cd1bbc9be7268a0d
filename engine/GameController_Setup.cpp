// Set-up of a match on the game scene's first frame: the columns, the checkers, their start or
// saved places, the match count and the first throw.

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "app/G.h"
#include "app/Global.h"
#include "app/Variables.h"
#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/BoardPlaces.h"
#include "engine/CheckerLooks.h"
#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/MatchRecorder.h"
#include "engine/ObjectsMovement.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/SetUp.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

namespace {

using boardplaces::InTray;
// Lying flat on the board; standing on edge in a tray.
const glm::quat kFlat = boardplaces::FlatOnBoard();
const glm::quat kInTray = boardplaces::StandingInTray();

}  // namespace

GameController::GameController() = default;
GameController::~GameController() = default;

// Uses the controller's own generator when one is set and the shared run generator otherwise, so
// setting `random` is enough to steer the draws made through here.
platform::Random& GameController::Rng() const {
    return random ? *random : platform::RunRandom();
}

DataManager* GameController::Metrics() const {
    if (!G::O) return nullptr;
    return G::O->Metrics.Get();
}

void GameController::PlaySound(const std::string& name) const {
    if (G::O && G::O->SimpleAudioManager) G::O->SimpleAudioManager->PlayOneShot(name);
}

// The index must be 0 or 1, counted from zero although the dice are called 1 and 2. An empty slot
// or an object without the component gives null, so callers test the result.
DiceController* GameController::Dice(int index) {
    platform::SceneObject* die = Dices[static_cast<std::size_t>(index)];
    return die ? die->GetComponent<DiceController>() : nullptr;
}

const DiceController* GameController::Dice(int index) const {
    return const_cast<GameController*>(this)->Dice(index);
}

void GameController::OnStart() {
    SetUp();
}

int32_t GameController::currentBearOffColumn() const {
    // A current player other than 2 is passed on as 1, so the rule is asked about one of the two
    // colours whatever the match holds.
    return rules::bearOffColumn(match_.gameTypeID, match_.currentPlayer == 2 ? 2 : 1);
}

// The order matters. Settings come first because GenerateChips paints with the materials they
// choose, and columns come before PlaceChips, which stacks on them. RestoreTables has to run
// before setUpMatch, which takes its result, and setUpMatch before PlaceChips, which reads the
// place it gave each record. The match routine starts last, once dice, checkers and recorder are
// there.
void GameController::SetUp() {
    int32_t& gameTypeID = match_.gameTypeID;
    if (G::O && G::O->Variables) gameTypeID = G::O->Variables->CurrentGameType;
    if (gameTypeID != 1 && gameTypeID != 2) {
        platform::log::Line("Unknown game type ", gameTypeID, ", playing type 1");
        gameTypeID = 1;
    }

    availableColums_.clear();
    for (platform::SceneObject* die : Dices) {
        if (die) die->SetActive(false);
    }
    for (std::size_t i = 1; i < HouseZones.size(); ++i) {
        if (HouseZones[i]) HouseZones[i]->SetActive(false);
    }

    // The opponent is settled in layers, each overriding the one before: the stored setting, then
    // the choice made for this run, then the name in a restored saved game. A run from a given
    // position leaves RestoreTables early, so there the run's choice stands.
    ReadPlayerSettings();
    ReadRunChoices();
    platform::log::Line("Opponent: ", rules::opponentName(opponent_));

    // Indexed by the face value itself, so entry 6 shows a six. DicesInit reads that entry and
    // needs this loop to have run.
    for (int32_t v = 0; v <= 6; ++v)
        diceRotations_[static_cast<std::size_t>(v)] = boardplaces::DieShowing(v);

    CollectColumns();
    GenerateChips();
    rules::SavedGameData saved;
    const bool restored = RestoreTables(saved);

    // Stays true when there is no data manager or the query throws, so the match then opens as a
    // new one.
    bool isNewGame = true;
    if (DataManager* metrics = Metrics()) {
        const int32_t type = gameTypeID;
        try {
            isNewGame =
                metrics
                    ->FindAll<MetricsTypes::SavedGames>(
                        [type](const MetricsTypes::SavedGames& g) { return g.game_type == type; })
                    .empty();
        } catch (const std::exception& e) {
            platform::log::Line("Saved games: ", e.what());
        }
    }
    if (positionRun_) isNewGame = false;
    resumed_ = !isNewGame;
    // A saved text that cannot be used starts from the start position, yet counts as resumed.
    rules::setUpMatch(match_, ChipsData(),
                      rules::MatchStart{restored ? &saved : nullptr, resumed_,
                                        positionRun_ ? positionRun_->sideToMove : 1});
    PlaceChips();
    recorder_ = std::make_unique<MatchRecorder>(*this, Metrics());
    // The recorder learns how the match began. A new match is recorded from round 1, the others
    // from the round number that the match holds after set-up.
    recorder_->Begin(positionRun_ ? MatchRecorder::Start::Given
                     : isNewGame  ? MatchRecorder::Start::New
                                  : MatchRecorder::Start::Resumed,
                     isNewGame ? 1 : match_.roundNumber);
    matchStarted.Raise(MatchStarted{gameTypeID, opponent_, resumed_, positionRun_.has_value()});

    DicesInit();
    isForcedDrop_ = true;
    // A resumed match, or one from a given position, skips the opening roll and goes straight to
    // the turn of the current player.
    StartRoutine(PlayMatch(!isNewGame));
}

const glm::quat& GameController::FlatRotation() {
    return kFlat;
}

void GameController::ReadPlayerSettings() {
    DataManager* metrics = Metrics();
    if (!metrics) return;
    // A variable that cannot be read yields no value. An empty optional compares unequal to every
    // number below, so the member keeps its default and one bad entry does not stop the rest from
    // being read.
    auto number = [&](const char* name) -> std::optional<int32_t> {
        try {
            return metrics->GetVariable(name).WholeNumber();
        } catch (const std::exception& e) {
            platform::log::Line("Game settings: ", e.what());
            return std::nullopt;
        }
    };
    if (number("autoroll_off") == 1) autoDropDice_ = false;
    if (number("moves_hint_off") == 1) showHints_ = false;
    // Only 2 and 4 are accepted; a stored 3, for example, leaves the speed as it was.
    if (const auto speed = number("game_speed"); speed == 2 || speed == 4) gameSpeed = *speed;
    if (number("confirm_turn_end") == 1) confirmTurnEnd = true;
    const std::array<int32_t, 2> looks = ChosenCheckerLooks(metrics);
    Player1Material = looks[0];
    Player2Material = looks[1];
    opponent_ = rules::storedOpponent(number("opponent_level").value_or(0),
                                      number("opponent_strong").value_or(0));
}

void GameController::ReadRunChoices() {
    if (!G::O || !G::O->Variables) return;
    if (const std::string& text = G::O->Variables->positionForRun; !text.empty()) {
        const rules::PositionParse parsed = rules::parsePositionText(text);
        // The position must also be of the game type being played. Otherwise it is dropped and
        // set-up goes on with the saved or new match.
        if (parsed.position && parsed.position->gameType == match_.gameTypeID) {
            positionRun_ = parsed.position;
        } else {
            platform::log::Line("Position \"", text, "\" not used: ", parsed.error);
        }
    }
    const std::string& name = G::O->Variables->opponentForRun;
    if (name.empty()) return;
    if (const auto kind = rules::opponentFromName(name)) {
        opponent_ = *kind;
    } else {
        platform::log::Line("Unknown opponent \"", name, "\", keeping ",
                            rules::opponentName(opponent_));
    }
}

void GameController::CollectColumns() {
    for (auto& stack : match_.GameColumns)
        stack.clear();
    columns_.clear();
    columnSelectors_.clear();
    const std::vector<platform::SceneObject*> columns = world().FindAllWithTag("Column");
    const std::vector<platform::SceneObject*> selectors = world().FindAllWithTag("ColumnSelector");
    // Walks the numbers in order and looks each name up, since the order of the tagged objects is
    // not relied on. Column 1 goes in twice to fill index 0, so that index and number agree:
    // Column1, Column2 become the entries 1, 1, 2, and columns_[2] is Column2. This holds only if
    // each number has exactly one object. The selectors follow the same scheme.
    for (int32_t k = 1; k < rules::kPositions; ++k) {
        for (platform::SceneObject* o : columns) {
            if (o->name() != "Column" + std::to_string(k)) continue;
            columns_.push_back(o);
            if (k == 1) columns_.push_back(o);
        }
        for (platform::SceneObject* o : selectors) {
            if (o->name() != "ColumnSelector" + std::to_string(k)) continue;
            columnSelectors_.push_back(o);
            if (k == 1) columnSelectors_.push_back(o);
            o->SetActive(false);
        }
    }
}

void GameController::GenerateChips() {
    if (!ChipContainer) {
        platform::log::Line("GameController: no checker container in the scene");
        return;
    }
    // The record each new checker starts with; set-up then gives it its place.
    std::vector<std::pair<const ChipController*, ChipData>> made;
    // Makes one checker and notes its starting record beside it. The record cannot go into
    // records_ yet, because the checker's index is known only after the scene has been searched
    // below. A missing template skips the checker.
    auto create = [&](const std::string& templateName, int32_t color, int32_t id) {
        if (!world().HasTemplate(templateName)) return;
        platform::SceneObject* o = world().Instantiate(templateName, ChipContainer);
        auto* chip = o->GetComponent<ChipController>();
        if (!chip) return;
        o->transform.localScale = glm::vec3(1.0f);
        o->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ChipData record;
        record.color = color;
        record.id = id;
        record.mileage = 0;
        record.in_game = false;
        made.emplace_back(chip, record);
        if (color == 2) {
            // Ids count from 1 and tray places from 0, so checker 1 takes place 0. This is only a
            // first place; PlaceChips moves every checker later.
            o->SetPosition(InTray(StartZones[0], true, id - 1));
            chip->ApplyMaterial(Player2Material);
        } else {
            o->SetPosition(InTray(StartZones[3], false, id - 1));
            chip->ApplyMaterial(Player1Material);
        }
    };
    for (int32_t i = 1; i <= rules::kChipsPerColor; ++i) {
        create(BlackChipTemplate, 2, i);
        create(WhiteChipTemplate, 1, i);
    }
    chips_.clear();
    // The list comes from the tag, so checkers already standing in the scene are included too.
    // Those have no entry in `made` and keep a default record.
    for (platform::SceneObject* o : world().FindAllWithTag("Chip")) {
        if (auto* chip = o->GetComponent<ChipController>()) chips_.push_back(chip);
    }
    chipsView_.assign(chips_.begin(), chips_.end());
    // chips_ and records_ run in parallel: a checker's `index` is its place in both. ChipsData
    // hands out pointers into records_, so resizing it after set-up would leave the match with
    // dangling pointers.
    records_.assign(chips_.size(), ChipData{});
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        chips_[i]->index = static_cast<int32_t>(i);
        for (const auto& [chip, record] : made) {
            if (chip == chips_[i]) records_[i] = record;
        }
    }
}

const ChipData& GameController::record(const ChipController& chip) const {
    return records_.at(static_cast<std::size_t>(chip.index));
}

// A checker whose index lies outside the records makes at() throw instead of reading a stranger's
// record.
ChipData& GameController::Record(const ChipController& chip) {
    return records_.at(static_cast<std::size_t>(chip.index));
}

const ChipController* GameController::checkerOf(const ChipData* record) const {
    return CheckerOf(record);
}

ChipController* GameController::CheckerOf(const ChipData* record) const {
    // Goes from a record back to its checker by its distance from the start of the array: the
    // address of records_[3] gives chips_[3]. The range test turns away records that live
    // elsewhere, such as those of a separate match.
    if (!record || records_.empty() || record < records_.data() ||
        record >= records_.data() + records_.size())
        return nullptr;
    return chips_[static_cast<std::size_t>(record - records_.data())];
}

std::vector<ChipData*> GameController::ChipsData() {
    std::vector<ChipData*> out;
    out.reserve(records_.size());
    for (ChipData& record : records_)
        out.push_back(&record);
    return out;
}

bool GameController::RestoreTables(rules::SavedGameData& tables) {
    // A given position is set up in a throwaway match and copied out as saved tables, one per
    // colour, so that setUpMatch gets it in the same form as a saved game. The stored game is not
    // read at all in this case.
    if (positionRun_) {
        rules::OwnedMatch given(match_.gameTypeID);
        rules::setUp(*positionRun_, given);
        tables = rules::SavedGameData{};
        for (const ChipData& chip : given.chips) {
            (chip.color == 1 ? tables.color1 : tables.color2)
                .push_back(rules::SavedChip{chip.in_game, chip.chipPosition, chip.mileage});
        }
        return true;
    }
    DataManager* metrics = Metrics();
    if (!metrics) return false;
    const int32_t type = match_.gameTypeID;
    std::vector<std::shared_ptr<MetricsTypes::SavedGames>> rows;
    try {
        rows = metrics->FindAll<MetricsTypes::SavedGames>(
            [type](const MetricsTypes::SavedGames& g) { return g.game_type == type; });
    } catch (const std::exception& e) {
        platform::log::Line("Saved games: ", e.what());
        return false;
    }
    if (rows.empty()) return false;
    // The last row found for the type is the one used. A row without text goes to the parser as an
    // empty string.
    const std::string text = rows.back()->game_data.value_or("");
    rules::SavedGameParse parsed = rules::parseSavedGame(text, type);
    if (!parsed.data) {
        platform::log::Line("Saved game of type ", type,
                            " ignored, starting from the start position: ", parsed.error);
        return false;
    }
    // Clock, throw count and pending throw are taken over only after the text has parsed, so a
    // rejected save leaves them untouched. HumanTurn later loads resumeThrow_ into the dice.
    tables = std::move(*parsed.data);
    gameTime_ = static_cast<float>(tables.gameTime);
    diceDrops_ = tables.diceDrops;
    resumeThrow_ = tables.extras.roundThrow;
    // The match goes on against the opponent it was started against, whatever the settings
    // say now: its result counts where that opponent's do.
    if (tables.extras.opponent) {
        if (const auto kind = rules::opponentFromName(*tables.extras.opponent)) {
            if (*kind != opponent_)
                platform::log::Line("Opponent: ", rules::opponentName(*kind),
                                    ", as when the match was started");
            opponent_ = *kind;
        }
    }
    return true;
}

void GameController::PlaceChips() {
    // Each checker on its stack, in the stack's order; the borne-off ones in their trays.
    std::array<int32_t, 3> borneOff{};
    // Counts the checkers already put on each position, so the first one met there gets n = 0, the
    // next n = 1. borneOff does the same per colour; its entry 0 is unused.
    std::vector<std::size_t> placed(rules::kPositions, 0);
    for (ChipController* scene : chips_) {
        const ChipData* chip = &record(*scene);
        platform::SceneObject& o = scene->object();
        if (chip->in_game) {
            std::size_t& n = placed[static_cast<std::size_t>(chip->chipPosition)];
            o.transform.localRotation = kFlat;
            o.SetPosition(StackPlace(chip->chipPosition, n++));
        } else {
            const int32_t color = chip->color == 1 ? 1 : 2;
            o.transform.localRotation = kInTray;
            o.SetPosition(TrayPlace(color, borneOff[static_cast<std::size_t>(color)]++));
        }
        // Ends a movement that may still be under way, which could otherwise carry the checker off
        // the place just set.
        if (auto* movement = o.GetComponent<ObjectsMovement>()) movement->isMoving = false;
    }
    isDropAvailable_ = true;
}

glm::vec3 GameController::StackPlace(int32_t position, std::size_t n) const {
    const int32_t column = rules::physicalColumn(position);
    // The cast turns a negative column into a huge number, so this one comparison covers both ends
    // of the range. A column the scene lacks is passed on as null.
    platform::SceneObject* columnObject = static_cast<std::size_t>(column) < columns_.size()
                                              ? columns_[static_cast<std::size_t>(column)]
                                              : nullptr;
    return boardplaces::OnStack(columnObject, position, n, {chipUnselectedZ, extraZ, chipStep});
}

// Colour 1 has the same tray in both game types. Colour 2 uses zone 2 in type 2 and zone 3 in type
// 1.
glm::vec3 GameController::TrayPlace(int32_t color, int32_t m) const {
    if (color == 1) return InTray(StartZones[1], true, m);
    return InTray(match_.gameTypeID == 2 ? StartZones[2] : StartZones[3], false, m);
}

GameController::Box GameController::GetMaxBounds(const platform::SceneObject* parent) {
    if (!parent) return {};
    const platform::physics::Bounds b = platform::physics::CollidersBounds(*parent);
    return Box{b.center, b.size};
}

// Puts both dice back on display, at set-up and again when the human wins the opening roll. An
// empty slot is skipped and the other die is still placed.
void GameController::DicesInit() {
    const glm::vec3 places[2] = {diceShowPosition1, diceShowPosition2};
    for (int i = 0; i < 2; ++i) {
        platform::SceneObject* die = Dices[static_cast<std::size_t>(i)];
        if (!die) continue;
        // At rest in the display: not thrown any more.
        if (DiceController* dice = Dice(i)) {
            dice->SetSimulated(false);
            dice->ResetLook();
        }
        if (auto* movement = die->GetComponent<ObjectsMovement>()) movement->isMoving = false;
        die->transform.localPosition = places[i];
        die->transform.localRotation = diceRotations_[6];
        // SetUp hid the dice at its start; they appear only now, with position and rotation
        // already set.
        die->SetActive(true);
    }
}
