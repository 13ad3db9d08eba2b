// The turn's owner: its phase moves on only by the table of events, and on the
// shipped island whole turns pass through the phases in order while the board
// agrees, frame by frame, with the phase the turn says it is in.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/turn.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/hit.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_manager.h"
#include "game/economy/tree.h"
#include "game/shell/guided_player.h"
#include "tests/testing/headless.h"

namespace {

using game::Turn;
using game::TurnEvent;
using game::TurnPhase;
using testing_support::Headless;

// Both lists are written out by hand and the table test loops over nothing else, so a phase or
// event added to the enums must be added here too or its pairs go unchecked.
constexpr TurnPhase kPhases[] = {TurnPhase::Roll, TurnPhase::Choose,      TurnPhase::Walk,
                                 TurnPhase::Work, TurnPhase::EnemiesTurn, TurnPhase::Down};
// With the six phases above, these eleven events make 66 pairs: 25 stand in the table below and
// the other 41 must be ignored.
constexpr TurnEvent kEvents[] = {
    TurnEvent::DiceRead,       TurnEvent::TileChosen,  TurnEvent::WorkBegun,
    TurnEvent::WorkDone,       TurnEvent::StepsSpent,  TurnEvent::WalkArrived,
    TurnEvent::EnemiesStarted, TurnEvent::EnemiesDone, TurnEvent::TurnOver,
    TurnEvent::Defeated,       TurnEvent::Revived};

// Every move the phase can make; any pair not here leaves the phase as it is.
const std::map<std::pair<TurnPhase, TurnEvent>, TurnPhase>& moves() {
    using P = TurnPhase;
    using E = TurnEvent;
    // Static, because callers compare an iterator from one call of moves() with end() from
    // another, and both must belong to the same map. No entry leads back to its own phase, so an
    // ignored event and a real move can't be confused.
    static const std::map<std::pair<P, E>, P> table = {
        {{P::Roll, E::DiceRead}, P::Choose},
        {{P::Roll, E::WorkBegun}, P::Work},
        {{P::Roll, E::EnemiesStarted}, P::EnemiesTurn},
        {{P::Roll, E::WorkDone}, P::Walk},
        {{P::Roll, E::Defeated}, P::Down},
        {{P::Choose, E::TileChosen}, P::Walk},
        {{P::Choose, E::WorkBegun}, P::Work},
        {{P::Choose, E::EnemiesStarted}, P::EnemiesTurn},
        {{P::Choose, E::EnemiesDone}, P::Roll},
        {{P::Choose, E::TurnOver}, P::Roll},
        {{P::Choose, E::Defeated}, P::Down},
        {{P::Walk, E::WorkBegun}, P::Work},
        {{P::Walk, E::WalkArrived}, P::Roll},
        {{P::Walk, E::TurnOver}, P::Roll},
        {{P::Walk, E::Defeated}, P::Down},
        {{P::Work, E::WorkDone}, P::Walk},
        {{P::Work, E::TurnOver}, P::Roll},
        {{P::Work, E::StepsSpent}, P::EnemiesTurn},
        {{P::Work, E::Defeated}, P::Down},
        {{P::EnemiesTurn, E::DiceRead}, P::Choose},
        {{P::EnemiesTurn, E::WorkBegun}, P::Work},
        {{P::EnemiesTurn, E::EnemiesDone}, P::Roll},
        {{P::EnemiesTurn, E::TurnOver}, P::Roll},
        {{P::EnemiesTurn, E::Defeated}, P::Down},
        {{P::Down, E::Revived}, P::Roll},
    };
    return table;
}

// Asks Turn::next directly, without a board, and checks both directions: a listed pair must give
// exactly its phase, an unlisted one must give no value.
TEST(TurnPhases, EachEventMovesEachPhaseByTheTableOrIsIgnored) {
    for (TurnPhase from : kPhases) {
        for (TurnEvent e : kEvents) {
            const auto it = moves().find({from, e});
            const std::optional<TurnPhase> got = Turn::next(from, e);
            SCOPED_TRACE(std::string(game::eventName(e)) + " in " + game::phaseName(from));
            if (it == moves().end()) {
                // The message is evaluated only when the check fails, that is when got holds a
                // phase, so the dereference never meets an empty optional.
                EXPECT_FALSE(got.has_value()) << "moved to " << game::phaseName(*got);
            } else {
                // ASSERT and not EXPECT, since the next line dereferences got. A failure here ends
                // the whole test, leaving the later pairs untried.
                ASSERT_TRUE(got.has_value()) << "ignored";
                EXPECT_EQ(*got, it->second) << game::phaseName(*got);
            }
        }
    }
}

// Drives the turn by hand on a board that has nothing but its GameManager, and compares the full
// log the listener kept. An event that moves nothing must still reach the listener, with the same
// phase on both sides.
TEST(TurnPhases, OnlyItsEventsMoveTheTurnAndEveryEventIsHeard) {
    Headless h;
    game::GameManager* gm = nullptr;
    h.load(
        [&gm](eng::Scene& s) { gm = &s.createObject("Board").addComponent<game::GameManager>(); });
    ASSERT_TRUE(gm);
    Turn& turn = gm->turn;
    ASSERT_EQ(Turn::current(), &turn);
    std::vector<std::string> heard;
    turn.setListener([&heard](TurnEvent e, TurnPhase from, TurnPhase to) {
        heard.push_back(std::string(game::eventName(e)) + ":" + game::phaseName(from) + ">" +
                        game::phaseName(to));
    });
    EXPECT_TRUE(turn.rolling()) << "a board starts waiting for a throw";
    turn.walkArrived();  // no walk: ignored, but heard
    turn.diceRead();
    EXPECT_TRUE(turn.choosing());
    turn.diceRead();  // the reach lit again does not move a choice on
    turn.defeated();
    EXPECT_TRUE(turn.down());
    // Down has a single way out in the table, Revived, so this call has to leave the phase alone.
    turn.turnOver();  // the dice coming back do not revive the player
    turn.revived();
    EXPECT_TRUE(turn.rolling());
    // Three of the six entries show the same phase twice; those are the ignored events. Order
    // counts as well as content.
    EXPECT_EQ(heard, (std::vector<std::string>{"WalkArrived:Roll>Roll", "DiceRead:Roll>Choose",
                                               "DiceRead:Choose>Choose", "Defeated:Choose>Down",
                                               "TurnOver:Down>Down", "Revived:Down>Roll"}));
}

// ---- On the shipped island ----

bool anyTileLit(const game::GameManager& gm) {
    return std::any_of(gm.nodes.begin(), gm.nodes.end(),
                       [](const eng::Ref<game::Node>& n) { return n && n->isClickable; });
}

// Both flags are needed: an enemy counts only while it has the turn and has started moving. Empty
// references and inactive or disabled enemies are passed over.
bool anyEnemyOnItsWay(const game::GameManager& gm) {
    return std::any_of(gm.Enemies.begin(), gm.Enemies.end(),
                       [](const eng::Ref<game::EnemyBehaviour>& e) {
                           return e && e->isActiveAndEnabled() && e->turn && e->startMoving;
                       });
}

// What the board shows that the phase must agree with; empty when it does.
std::string disagreement(const game::GameManager& gm, TurnPhase phase) {
    const game::Follower* w = gm.playerScript.get();
    if (!w) return "no walker";
    const game::CameraMovement* rig = gm.camMoveScript.get();
    const bool rigOn = rig && rig->isActiveAndEnabled();
    const game::Hit* hit = w->animScript.get();
    // A fight sets its own flag, while wood and pets show only as a target held by the Hit script,
    // so any of the three counts as work.
    const bool atWork = w->isFighting || (hit && (hit->tree || hit->pet));
    // The waypoints are filled at the tap, but StartMoving comes only after the ripple along the
    // path has ended. Without the second half, the first frames of every Walk would be reported.
    const bool walking = w->StartMoving || !w->waypoints.empty();
    switch (phase) {
        case TurnPhase::Roll:
            // Roll alone forbids an enemy under way; it then falls through to share the check for
            // lit tiles with EnemiesTurn, where enemies may of course move.
            if (anyEnemyOnItsWay(gm)) return "an enemy walks at the player on its turn";
            [[fallthrough]];
        case TurnPhase::EnemiesTurn:
            if (anyTileLit(gm)) return "tiles lit for a choice";
            break;
        case TurnPhase::Choose:
            // A lit tile is not enough: the camera script must be active too, and either one
            // missing gives this same message.
            if (!anyTileLit(gm) || !rigOn) return "no tile to choose from";
            break;
        case TurnPhase::Walk:
            if (!walking) return "the walker is not walking";
            break;
        case TurnPhase::Work:
            if (!atWork) return "the walker has nothing to work";
            break;
        case TurnPhase::Down:
            // Reported only when both conditions hold, so health below 1 or a nonzero p is each
            // enough to agree with Down.
            if (w->health >= 1.0f && w->p == 0) return "the player stands";
            break;
    }
    // The cases above leave by break to reach these two checks, which hold across phases. Only
    // StartMoving is tested outside Walk; leftover waypoints alone are not reported.
    if (phase != TurnPhase::Down && w->p != 0) return "the player is down";
    if (phase != TurnPhase::Walk && w->StartMoving) return "the walker walks";
    return {};
}

// The guided player through the first objectives, enemies included (on seed 1
// they strike from turn 100 on).
TEST(IslandTurn, WholeTurnsPassThePhasesInOrderAndTheBoardAgreesWithThem) {
    constexpr int kTurns = 125;
    Headless h(1);
    h.scene.input().setScreenSize(eng::vec2(540.0f, 960.0f));
    h.load(content::islandScene(
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
    // The turn is taken by reference from the instance right after this, so the test must stop
    // here if no board has appeared.
    ASSERT_TRUE(h.runUntil([] { return game::GameManager::Instance != nullptr; }, 10));
    Turn& turn = game::GameManager::Instance->turn;

    // Each turn's phases from its throw's reading on, the phase before the
    // reading first.
    std::vector<std::vector<TurnPhase>> turns;
    // The turn is over when the dice button is back, and not before.
    int turnsOver = 0, earlyTurnsOver = 0;
    turn.setListener([&](TurnEvent e, TurnPhase from, TurnPhase to) {
        // Counted before ignored events are filtered out below, so a TurnOver that moves no phase
        // still counts and still has to find the button active.
        if (e == TurnEvent::TurnOver) {
            ++turnsOver;
            const game::DiceManager* dm = game::DiceManager::Instance;
            const eng::GameObject* button = dm ? dm->diceCanvaObj.get() : nullptr;
            if (!button || !button->activeSelf()) ++earlyTurnsOver;
        }
        if (from == to) return;
        // A reading opens a new list with the phase it came from, and the next line appends the
        // phase it led to. A plain walk thus becomes Roll, Choose, Walk, Roll. Whatever follows,
        // an enemies' turn included, stays in that list until the next reading.
        if (e == TurnEvent::DiceRead) turns.push_back({from});
        // Moves made before the first reading belong to no turn and are dropped.
        if (!turns.empty()) turns.back().push_back(to);
    });

    std::ostringstream log;
    game::GuidedPlayer player(kTurns, 1, log);
    std::map<std::string, int> disagreements;
    std::string firstDisagreement;
    // The frame limit is an hour of play at sixty frames a second and only stops a run that hangs;
    // normally the player ends the loop by returning false.
    for (int frame = 0; frame < 60 * 60 * 60 && player.beforeFrame(h.scene); ++frame) {
        h.frame();
        const game::GameManager* gm = game::GameManager::Instance;
        if (!gm) continue;
        const std::string why = disagreement(*gm, turn.phase());
        if (why.empty()) continue;
        const std::string what = std::string(game::phaseName(turn.phase())) + ": " + why;
        // Counts each kind of disagreement, but keeps frame and turn only for the very first,
        // which is usually the one to look into.
        if (disagreements[what]++ == 0 && firstDisagreement.empty())
            firstDisagreement = what + " at frame " + std::to_string(frame) + ", turn " +
                                std::to_string(player.turnsPlayed() + 1);
    }
    ASSERT_FALSE(player.failed()) << player.failure() << log.str();
    ASSERT_EQ(player.turnsPlayed(), kTurns);
    EXPECT_TRUE(disagreements.empty())
        << firstDisagreement << " (" << disagreements.size() << " kinds)";
    // At least, not exactly: ignored TurnOver events are in this count too.
    EXPECT_GE(turnsOver, kTurns);
    EXPECT_EQ(earlyTurnsOver, 0) << "turns heard over before the dice button came back";

    ASSERT_GE(turns.size(), static_cast<size_t>(kTurns));
    int worked = 0, enemies = 0, afterFights = 0, plain = 0;
    for (size_t i = 0; i < turns.size(); ++i) {
        const std::vector<TurnPhase>& p = turns[i];
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        ASSERT_GE(p.size(), 2u);
        EXPECT_TRUE(p[0] == TurnPhase::Roll || p[0] == TurnPhase::EnemiesTurn)
            << "thrown in " << game::phaseName(p[0]);
        EXPECT_EQ(p[1], TurnPhase::Choose);
        // The last turn may still be under way when the run stops.
        if (i + 1 == turns.size()) break;
        // Guards p[2] and the search from p.begin() + 3 below.
        ASSERT_GE(p.size(), 3u);
        // An enemy's strike may end the choice, and with it the throw.
        if (p[2] != TurnPhase::Walk) {
            EXPECT_TRUE(p[2] == TurnPhase::EnemiesTurn || p[2] == TurnPhase::Roll ||
                        p[2] == TurnPhase::Down)
                << "a choice led to " << game::phaseName(p[2]);
            // A choice cut short enters none of the tallies at the end.
            continue;
        }
        const bool work = std::find(p.begin(), p.end(), TurnPhase::Work) != p.end();
        // The search skips the first three phases: p[0] may be EnemiesTurn itself, left from the
        // turn before. It also means the entry before a match always exists.
        const auto enemiesAt = std::find(p.begin() + 3, p.end(), TurnPhase::EnemiesTurn);
        if (enemiesAt != p.end()) {
            // The enemies move once the player's part is over: the dice are
            // back, or a fight took his last step and the dice wait for them.
            const TurnPhase before = *(enemiesAt - 1);
            EXPECT_TRUE(before == TurnPhase::Roll || before == TurnPhase::Work)
                << "the enemies moved after " << game::phaseName(before);
            // Adds one when the comparison is true. Roll, Choose, Walk, Work, EnemiesTurn, Roll
            // counts once each in worked, enemies and afterFights.
            afterFights += before == TurnPhase::Work;
            ++enemies;
        }
        worked += work;
        // Exactly four phases, so a walk that the enemies' turn followed is not plain.
        plain += !work && p.size() == 4 && p[3] == TurnPhase::Roll;
    }
    // The checks inside the loop pass trivially for a kind of turn that never occurred, so each
    // kind must have been seen at least once.
    EXPECT_GT(worked, 0) << "no turn worked a tree, a pet or a fight";
    EXPECT_GT(enemies, 0) << "the enemies never took a turn";
    EXPECT_GT(afterFights, 0) << "no fight took the last step with enemies about";
    EXPECT_GT(plain, 0) << "no turn was a plain walk";
}

}  // namespace
