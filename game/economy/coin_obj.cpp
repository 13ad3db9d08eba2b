/*
 * Moves a reward coin in two stages: start launches a tweened hop to target, and its completion
 * calls landed, which sets move; from then on update flies the coin to the player, credits one
 * unit to the first stock entry and destroys the coin.
 */
#include "game/economy/coin_obj.h"

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "engine/services/audio_source.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/feedback/audio_manager.h"
#include "game/objectives/tutorial_manager.h"

namespace game {

void CoinObj::start() {
    const GameManager* gm = GameManager::Instance;
    if (gm && !gm->MainResource.empty()) {
        if (AudioManager* a = AudioManager::Instance)
            a->PlayTrivialSounds(gm->MainResource.front().sound.get());
    }
    // The tween may finish after the coin is gone, so the callback holds a handle and checks it.
    const eng::Ref<CoinObj> self(this);
    scene()
        .system<eng::TweenSystem>()
        .jump(transform(), target, kJumpPower, kJumps, kJumpTime)
        .onComplete([self] {
            if (CoinObj* c = self.get()) c->landed();
        });
}

void CoinObj::landed() {
    if (isLast) {
        const GameManager* gm = GameManager::Instance;
        if (TutorialManager* t = gm ? gm->tutManager.get() : nullptr) t->isCheck = true;
    }
    move = true;
}

void CoinObj::update() {
    if (!move || credited_) return;
    GameManager* gm = GameManager::Instance;
    const Follower* player = GameManager::walker();
    if (!player) return;
    // Read afresh each frame, so the coin follows a moving player; at 0.02 s a frame it covers at
    // most 20 * 0.02 = 0.4 units.
    const eng::vec3 to = player->transform().position();
    const eng::vec3 at = eng::moveTowards(transform().position(), to, kFlySpeed * time().deltaTime);
    transform().setPosition(at);
    if (!eng::approxEqual(at, to)) return;
    credited_ = true;
    if (!gm->MainResource.empty()) addToSupply(scene(), gm->MainResource.front(), 1);
    gm->CheckMainResource();
    gameObject().setActive(false);
    // Nothing looks at a credited coin again; do not let rewards pile up hidden.
    scene().destroy(gameObject());
}

}  // namespace game
