#pragma once

#include <functional>
#include <optional>

namespace game {

class GameManager;
class Node;

// Where the board's turn stands. Roll: the dice button is up or the dice are
// in the air. Choose: the throw's reach is lit and a tile is awaited. Walk:
// the chosen path ripples and the walker goes along it. Work: the walker
// strikes a tree, a pet's cage or an enemy with the steps left. EnemiesTurn:
// the enemies walk at the player and strike. Down: the player was defeated
// and waits to come back.
enum class TurnPhase { Roll, Choose, Walk, Work, EnemiesTurn, Down };

// What happened, told by the part of the game that saw it.
enum class TurnEvent {
    DiceRead,        // the last die was read and the reach is lit
    TileChosen,      // a lit tile was tapped
    WorkBegun,       // a fight, a tree or a pet's cage takes up the steps
    WorkDone,        // the thing worked on is done with: the walker goes on
    StepsSpent,      // a fight took the last step: the enemies move before the dice come back
    WalkArrived,     // the walker stands on the chosen tile with nothing to work
    EnemiesStarted,  // an enemy set off at the player or struck him
    EnemiesDone,     // the enemies are still again and the dice come back
    TurnOver,        // the dice button is back, however the turn ended
    Defeated,        // the player's health ran out
    Revived,         // the player stands again on his spot
};

const char* phaseName(TurnPhase phase);
const char* eventName(TurnEvent event);

// The one owner of the turn: every part of the game that moves a turn on tells
// it, and every part that needs to know where the turn stands asks it. The
// phase changes only through the events below, by the table in `next`.
//
// It also carries out the steps that belong to the turn rather than to any one
// piece: the path and its ripple for a chosen tile, and the orders that send
// the walker off or stop him. Those steps run whatever the phase, as they
// always have; the phase is the record of where the turn stands.
class Turn {
  public:
    explicit Turn(GameManager& board) : board_(board) {}

    // The board's turn; none while there is no board. Beside
    // GameManager::walker, as the board's other shared parts are reached.
    static Turn* current();

    // The phase an event leads to from `from`; none when the event does not
    // move that phase on (it is ignored there).
    static std::optional<TurnPhase> next(TurnPhase from, TurnEvent event);

    TurnPhase phase() const { return phase_; }
    bool rolling() const { return phase_ == TurnPhase::Roll; }
    bool choosing() const { return phase_ == TurnPhase::Choose; }
    bool walking() const { return phase_ == TurnPhase::Walk; }
    bool working() const { return phase_ == TurnPhase::Work; }
    bool enemiesTurn() const { return phase_ == TurnPhase::EnemiesTurn; }
    bool down() const { return phase_ == TurnPhase::Down; }

    // Heard after every event, with the phase before and after it (the same
    // when the event was ignored).
    using Listener = std::function<void(TurnEvent, TurnPhase from, TurnPhase to)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // The events.
    void diceRead();
    // The tapped tile becomes the walk's goal: the path to it is found, it
    // ripples tile by tile and the walker sets off when the ripple lands (a
    // tap on his own tile bounces that tile once instead).
    void tileChosen(Node& tile);
    // Stops the walker where he is.
    void workBegun();
    // Sends the walker on: along what is left of his path, or to his arrival.
    void workDone();
    void walkArrived();
    void stepsSpent();
    void enemiesStarted();
    void enemiesDone();
    void turnOver();
    void defeated();
    void revived();

  private:
    void on(TurnEvent event);

    GameManager& board_;
    TurnPhase phase_ = TurnPhase::Roll;
    Listener listener_;
};

}  // namespace game
