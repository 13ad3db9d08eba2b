#pragma once

// The board fixture with enemies: an enemy template built like the island's
// (a trigger tagged "Enemy", the enemy, its strike events, a health bar), a
// counted coin pickup, and helpers that place enemies and run turns.

#include <functional>
#include <string>
#include <vector>

#include "engine/motion/animation_clip.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/enemy_tutorial.h"
#include "game/dice/dice_drop.h"
#include "tests/board/board_checks.h"

namespace testing_support {

class CombatBoard : public ::testing::Test {
  protected:
    static constexpr const char* kEnemy = "enemy";
    static constexpr const char* kCoin = "coin";
    // The enemy's fight clip lands a strike this often.
    static constexpr float kStrikeEvery = 0.5f;

    void build(BoardPlan plan = {}, const std::function<void(eng::Scene&)>& extra = {}) {
        h.load([&, plan, extra](eng::Scene& s) {
            b.build(s, plan);
            registerTemplates(s);
            if (extra) extra(s);
        });
        b.settle(h);
    }

    // An enemy standing on a tile; it knows its tile after a physics step.
    game::EnemyBehaviour& addEnemy(Square at, float health = 100.0f) {
        eng::GameObject& o = h.scene.instantiate(kEnemy);
        o.transform().setPosition(b.top(at.row, at.col));
        game::EnemyBehaviour& e = *o.getComponent<game::EnemyBehaviour>();
        e.health = health;
        h.advance(0.05);  // a couple of physics steps
        return e;
    }

    // The player's target tile, as the last tap would have left it.
    void target(Square s) { b.walker->targetNode = &b.tile(s); }

    Square squareOfEnemy(const game::EnemyBehaviour& e) const {
        return squareOf(b, e.currNode.get());
    }

    // Frames until the enemy neither walks nor has strikes left.
    void runTurn(game::EnemyBehaviour& e, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames && e.isActiveAndEnabled() && e.busy(); ++i) h.frame();
    }

    Headless h;
    BoardScene b;
    int coinsMade = 0;

  private:
    void registerTemplates(eng::Scene& s) {
        eng::ControllerBuilder controller("enemy");
        controller.parameter("Player");
        const eng::AnimationClipPtr strikes = eng::ClipBuilder("fight", kStrikeEvery)
                                                  .loop()
                                                  .event(kStrikeEvery * 0.5f, "fight")
                                                  .build();
        for (int v : {0, 1, 2, 6, 8})
            controller.state("S" + std::to_string(v), v == 2 ? strikes : nullptr).when("Player", v);
        const eng::ControllerPtr built = controller.build();
        s.addTemplate(kEnemy, [built](eng::Scene& sc) -> eng::GameObject& {
            eng::GameObject& o = sc.createObject("Enemy");
            o.setTag("Enemy");
            o.setLayer(eng::Layer::Characters);
            auto& col = o.addComponent<eng::CapsuleCollider>(0.7f, 3.0f);
            col.setTrigger(true);
            col.setCenter({0.0f, 1.5f, 0.0f});
            game::EnemyBehaviour& e = o.addComponent<game::EnemyBehaviour>();
            e.standHeight = BoardScene::kBodyHeight;
            e.anim = &o.addComponent<eng::Animator>(built);
            game::Hit& hit = o.addComponent<game::Hit>();
            hit.isEnemy = true;
            hit.enemyScript = &e;
            eng::GameObject& bar = sc.createObject("HealthBar", &o);
            e.fillbAR = &sc.createObject("Fill", &bar).addComponent<eng::Image>();
            e.healthBarGo = &bar;
            bar.setActive(false);
            return o;
        });
        s.addTemplate(kCoin, [this](eng::Scene& sc) -> eng::GameObject& {
            ++coinsMade;
            return sc.createObject("Coin");
        });
        b.dice->coin = kCoin;
    }
};

}  // namespace testing_support
