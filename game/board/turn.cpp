#include "game/board/turn.h"

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "engine/services/audio_source.h"
#include "engine/ui/text.h"
#include "engine/view/camera_offset.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/tree.h"
#include "game/feedback/audio_manager.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

const char* phaseName(TurnPhase phase) {
    switch (phase) {
        case TurnPhase::Roll:
            return "Roll";
        case TurnPhase::Choose:
            return "Choose";
        case TurnPhase::Walk:
            return "Walk";
        case TurnPhase::Work:
            return "Work";
        case TurnPhase::EnemiesTurn:
            return "EnemiesTurn";
        case TurnPhase::Down:
            return "Down";
    }
    return "?";
}

const char* eventName(TurnEvent event) {
    switch (event) {
        case TurnEvent::DiceRead:
            return "DiceRead";
        case TurnEvent::TileChosen:
            return "TileChosen";
        case TurnEvent::WorkBegun:
            return "WorkBegun";
        case TurnEvent::WorkDone:
            return "WorkDone";
        case TurnEvent::StepsSpent:
            return "StepsSpent";
        case TurnEvent::WalkArrived:
            return "WalkArrived";
        case TurnEvent::EnemiesStarted:
            return "EnemiesStarted";
        case TurnEvent::EnemiesDone:
            return "EnemiesDone";
        case TurnEvent::TurnOver:
            return "TurnOver";
        case TurnEvent::Defeated:
            return "Defeated";
        case TurnEvent::Revived:
            return "Revived";
    }
    return "?";
}

std::optional<TurnPhase> Turn::next(TurnPhase from, TurnEvent event) {
    using P = TurnPhase;
    using E = TurnEvent;
    // Only a revival brings a defeated player back; a defeat ends any other phase.
    if (from == P::Down) return event == E::Revived ? std::optional(P::Roll) : std::nullopt;
    if (event == E::Defeated) return P::Down;
    switch (from) {
        case P::Roll:
            switch (event) {
                case E::DiceRead:
                    return P::Choose;
                // A throw read while a fight is on goes on with the fight.
                case E::WorkBegun:
                    return P::Work;
                case E::EnemiesStarted:
                    return P::EnemiesTurn;
                // The steps ran out with the last blow, and the walker still
                // goes on to his arrival.
                case E::WorkDone:
                    return P::Walk;
                default:
                    return std::nullopt;
            }
        case P::Choose:
            switch (event) {
                case E::TileChosen:
                    return P::Walk;
                case E::WorkBegun:
                    return P::Work;
                // An enemy's strike throws the dice in play away and darkens the reach.
                case E::EnemiesStarted:
                    return P::EnemiesTurn;
                case E::EnemiesDone:
                case E::TurnOver:
                    return P::Roll;
                default:
                    return std::nullopt;
            }
        case P::Walk:
            switch (event) {
                case E::WorkBegun:
                    return P::Work;
                case E::WalkArrived:
                case E::TurnOver:
                    return P::Roll;
                // Enemies that set off meanwhile do not stop the walk.
                default:
                    return std::nullopt;
            }
        case P::Work:
            switch (event) {
                case E::WorkDone:
                    return P::Walk;
                // The steps ran out before the work was done.
                case E::TurnOver:
                    return P::Roll;
                // A fight took the last step with enemies about: theirs is the
                // rest of the turn, and the dice wait for them.
                case E::StepsSpent:
                    return P::EnemiesTurn;
                default:
                    return std::nullopt;
            }
        case P::EnemiesTurn:
            switch (event) {
                // The dice button was up meanwhile: a new throw ends the enemies' turn.
                case E::DiceRead:
                    return P::Choose;
                case E::WorkBegun:
                    return P::Work;
                case E::EnemiesDone:
                case E::TurnOver:
                    return P::Roll;
                default:
                    return std::nullopt;
            }
        case P::Down:
            break;
    }
    return std::nullopt;
}

namespace {

// What the objective chain hears of a turn: the step that an event reaches or
// whose text it changes, by the chain's own step names.
struct ObjectiveCue {
    TurnEvent event;
    const char* step;
    bool (*applies)(const GameManager&, const Node* tile);
    void (*act)(GameManager&, TutorialManager&);
};

bool always(const GameManager&, const Node*) {
    return true;
}
bool specialTile(const GameManager&, const Node* tile) {
    return tile && tile->isSpecial;
}
bool standsOnTree(const GameManager& gm, const Node*) {
    const Node* own = gm.PSnode.get();
    return own && own->tree;
}

void reachRoll(GameManager& gm, TutorialManager& t) {
    gm.StepComplete("Roll", t.nextStepTime);
}
// On the way to the tree the bar counts the blows to come.
void showBlowBar(GameManager&, TutorialManager& t) {
    if (eng::Text* tx = t.txt.get()) tx->gameObject().setActive(false);
    if (eng::Text* tb = t.txtBar.get()) tb->gameObject().setActive(true);
}
// A throw read beside the tree: the blows go on by tapping the same tile.
void askToCutOn(GameManager& gm, TutorialManager& t) {
    if (eng::Text* bar = t.txtBar.get()) bar->gameObject().setActive(false);
    if (eng::Text* plain = t.txt.get()) plain->gameObject().setActive(true);
    gm.ChangeQuote("Cut Wood", "Tap on same tile to continue cutting", false);
}

// In order: reaching "Roll" may make "Cut Wood" the step the next cue sees.
constexpr ObjectiveCue kObjectiveCues[] = {
    {TurnEvent::TileChosen, "Roll", always, reachRoll},
    {TurnEvent::TileChosen, "Cut Wood", specialTile, showBlowBar},
    {TurnEvent::DiceRead, "Cut Wood", standsOnTree, askToCutOn},
};

void tellObjectives(GameManager& gm, TurnEvent event, const Node* tile) {
    for (const ObjectiveCue& cue : kObjectiveCues) {
        TutorialManager* t = gm.tutManager.get();
        if (!t || t->isFinish) return;
        if (cue.event != event || t->currentStep() != cue.step || !cue.applies(gm, tile)) continue;
        cue.act(gm, *t);
    }
}

void tapFeedback(const GameManager& gm, Node& tile) {
    const Follower* player = gm.playerScript.get();
    eng::GameObject* body = tile.child.get();
    if (!gm.ripplePar.empty() && tile.scene().hasTemplate(gm.ripplePar) && body) {
        const eng::vec3 p = tile.transform().position();
        const float y = player ? player->transform().position().y : p.y;
        eng::GameObject& ripple = tile.scene().instantiate(gm.ripplePar);
        ripple.transform().setParent(&body->transform());
        ripple.transform().setPosition({p.x, y, p.z});
    }
    if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->tapSfx.get());
}

// Each pop brings down the tile it lifted and, when that tile is the last of
// the path, sends the walker off. Our frame resumes routines before it ends
// tweens, so a counter shared with the routine would already point at the
// next tile when a pop ends, and the walk would start one pop early.
eng::Routine rippleAlong(eng::Ref<Follower> walkerRef, eng::TweenSystem& tweens) {
    const auto setOff = [walkerRef] {
        if (Follower* w = walkerRef.get()) w->setOff();
    };
    for (int i = 0;; ++i) {
        const Follower* walker = walkerRef.get();
        if (!walker) co_return;
        const int n = static_cast<int>(walker->waypoints.size());
        if (i >= n) co_return;
        if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->NodePopSfx.get());
        Node* tile = walker->waypoints[static_cast<size_t>(i)].get();
        if (eng::GameObject* body = tile ? tile->child.get() : nullptr) {
            const eng::Ref<eng::GameObject> bodyRef(body);
            const bool last = i == n - 1;
            tweens.localMoveY(body->transform(), 2.0f, 0.05f)
                .onComplete([bodyRef, last, &tweens, setOff] {
                    eng::GameObject* back = bodyRef.get();
                    if (!back) return;
                    tweens.localMoveY(back->transform(), 0.0f, 0.05f).onComplete([last, setOff] {
                        if (last) setOff();
                    });
                });
        }
        if (i == n - 1) {
            for (const eng::Ref<Node>& r : walker->waypoints) {
                if (Node* t = r.get()) {
                    if (eng::GameObject* body = t->child.get())
                        tweens.localMoveY(body->transform(), 0.0f, 0.05f);
                }
            }
        }
        co_await eng::seconds(0.1);
    }
}

// A tap on his own tile bounces it once; the walk starts when it lands.
void bounce(Node& tile, Follower& walker) {
    eng::GameObject* body = tile.child.get();
    if (!body) return;
    const eng::Ref<Follower> w(&walker);
    eng::TweenSystem& tweens = tile.scene().system<eng::TweenSystem>();
    const eng::Ref<eng::GameObject> bodyRef(body);
    tweens.localMoveY(body->transform(), 2.0f, 0.1f).onComplete([w, bodyRef, &tweens] {
        eng::GameObject* b = bodyRef.get();
        if (!b) return;
        tweens.localMoveY(b->transform(), 0.0f, 0.1f).onComplete([w] {
            if (Follower* f = w.get()) f->setOff();
        });
    });
}

}  // namespace

void Turn::on(TurnEvent event) {
    const TurnPhase from = phase_;
    if (const std::optional<TurnPhase> to = next(from, event)) phase_ = *to;
    if (listener_) listener_(event, from, phase_);
}

void Turn::diceRead() {
    on(TurnEvent::DiceRead);
    tellObjectives(board_, TurnEvent::DiceRead, nullptr);
}

void Turn::tileChosen(Node& tile) {
    GameManager& gm = board_;
    Follower* walker = gm.playerScript.get();
    if (!walker) return;
    tapFeedback(gm, tile);
    if (eng::CameraOffset* overview = gm.zoomOutCam.get()) overview->gameObject().setActive(false);
    walker->headFor(tile);
    if (tile.isSpecial && gm.PSnode.get() == &tile) {
        bounce(tile, *walker);
        if (!tile.tree) tile.openMenu = true;
    } else {
        // Owned by the tile, as the tap's own answer.
        tile.startRoutine(rippleAlong(gm.playerScript, gm.scene().system<eng::TweenSystem>()));
    }
    gm.resetNode();
    tile.isClickable = false;
    on(TurnEvent::TileChosen);
    tellObjectives(gm, TurnEvent::TileChosen, &tile);
}

void Turn::workBegun() {
    if (Follower* w = board_.playerScript.get()) w->halt();
    on(TurnEvent::WorkBegun);
}

void Turn::workDone() {
    if (Follower* w = board_.playerScript.get()) w->goOn();
    on(TurnEvent::WorkDone);
}

void Turn::walkArrived() {
    on(TurnEvent::WalkArrived);
}
void Turn::stepsSpent() {
    on(TurnEvent::StepsSpent);
}
void Turn::enemiesStarted() {
    on(TurnEvent::EnemiesStarted);
}
void Turn::enemiesDone() {
    on(TurnEvent::EnemiesDone);
}
void Turn::turnOver() {
    on(TurnEvent::TurnOver);
}
void Turn::defeated() {
    on(TurnEvent::Defeated);
}
void Turn::revived() {
    on(TurnEvent::Revived);
}

}  // namespace game
