/*
 * Builds a playable dice scene in one constructor, so a test can tap, drop dice and step frames at
 * once. DiceWorld first lets the caller touch the scene, then loads it through build, switches the
 * game to Play and runs one frame so the components are up. build creates the objects and wires
 * them into the dice manager's fields, keeping raw pointers for tests to use. The same still-die
 * builder serves both the templates the manager throws from and the dice a test drops by hand.
 */
#pragma once

// A small board for the dice: the managers, a walker, a dice panel with a real
// button on a screen canvas, a moves counter, a sum display, and dice that do
// not fly: each is a reading point with one face marker straight above it, so
// the test decides what a die reads and when.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/services/analytics.h"
#include "engine/services/key_value_store.h"
#include "engine/services/vibration.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/dice/show_calculation.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/game_analytics_manager.h"
#include "game/feedback/vibration_controller.h"
#include "game/objectives/tutorial_manager.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

namespace dice_testing {

// A die that lies still at its spawn point and reads `marker` (a face name,
// or anything else for a face that counts nothing).
struct StillDie {
    // Field order matters: the templates further down fill a die as {"1", t}, marker first and
    // type second.
    std::string marker = "1";
    game::DiceType type = game::DiceType::Red;
    bool forEnemy = false;
    bool isDog = false;
    bool markerShown = true;  // hidden: the ray meets nothing until a test shows it
};

// The reading point stays at the root's origin and the marker sits one unit above it. Both are
// children of the root, so a caller can place the die afterwards and the pair moves with it.
inline eng::GameObject& buildStillDie(eng::Scene& s, const StillDie& d) {
    eng::GameObject& root = s.createObject("die");
    game::DiceDrop& drop = root.addComponent<game::DiceDrop>();
    drop.type = d.type;
    drop.forEnemy = d.forEnemy;
    drop.isDog = d.isDog;
    eng::GameObject& point = s.createObject("ReadPoint", &root);
    drop.childDice = &point;
    eng::GameObject& marker = s.createObject(d.marker, &root);
    // The offset is local, so the marker is still straight above the reading point after the root
    // has been moved.
    marker.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    marker.addComponent<eng::BoxCollider>(eng::vec3(0.5f, 0.1f, 0.5f)).setTrigger(true);
    marker.setActive(d.markerShown);
    return root;
}

struct DiceWorld {
    explicit DiceWorld(int coins = 0, float frameTime = 1.0f / 60.0f,
                       std::function<void(eng::Scene&)> beforeLoad = {})
        : h(7, frameTime) {
        // Runs ahead of build, so saved values are already in the store when the managers read
        // them on start-up. A test that seeds "DicePress" with 9, for example, finds the manager's
        // tap count at 9.
        if (beforeLoad) beforeLoad(h.scene);
        // Loading has to happen in the constructor body. The pointer members have their null
        // initialisers applied before it, so loading any earlier would let those wipe out what
        // build stored.
        h.load([this, coins](eng::Scene& s) { build(s, coins); });
        // ui is null until build has run, so the state can be set only after the load. The frame
        // that follows gives the components their first update in Play.
        ui->setStateOfGame(game::GameState::Play);
        h.frame();
    }

    // All references between components are filled in here, inside the load callback, so they are
    // in place before the first frame. An added manager field that the dice code uses should be
    // wired here too.
    void build(eng::Scene& s, int coins) {
        s.createObject("EventSystem").addComponent<eng::EventSystem>();
        eng::GameObject& managers = s.createObject("Managers");
        gm = &managers.addComponent<game::GameManager>();
        game::Supplies coin;
        coin.itemName = game::Item::Coin;
        coin.TotalItems = coins;
        // Coin is the first entry pushed, which is why tests read the balance from
        // MainResource[0].
        gm->MainResource.push_back(coin);
        ui = &managers.addComponent<game::UiManager>();
        managers.addComponent<game::GameAnalyticsManager>();
        managers.addComponent<game::AudioManager>();
        managers.addComponent<game::VibrationController>();
        // A stand-in for the objective chain: only its counters are read.
        tut = &managers.addComponent<game::TutorialManager>();
        tut->setEnabled(false);
        gm->tutManager = tut;
        dm = &managers.addComponent<game::DiceManager>();

        eng::GameObject& player = s.createObject("Player");
        walker = &player.addComponent<game::Follower>();
        gm->playerScript = walker;

        eng::GameObject& screen = s.createObject("Screen");
        screen.addComponent<eng::Canvas>();
        screen.addComponent<eng::RectTransform>();
        panel = &ui_node(s, "DicePanel", screen, {0.0f, 300.0f}, {300.0f, 300.0f});
        eng::GameObject& b = ui_node(s, "DiceButton", *panel, {0.0f, 0.0f}, {280.0f, 280.0f});
        b.addComponent<eng::Image>();
        button = &b.addComponent<eng::Button>();
        // The handler outlives this function, so it captures its own copy of the reference;
        // capturing the local by reference would leave it dangling.
        eng::Ref<game::DiceManager> ref(dm);
        button->onClick.add([ref] { ref->OnTap(); });
        // A single state without a clip is enough, because tests look only at whether the animator
        // is enabled.
        beat = &b.addComponent<eng::Animator>(
            eng::ControllerBuilder("beat").state("Beat", nullptr).build());
        dm->anim.push_back(beat);
        dm->diceCanvaObj = panel;

        eng::GameObject& moves = ui_node(s, "Moves", screen, {0.0f, 600.0f}, {200.0f, 200.0f});
        dm->ShowMovesText = &moves.addComponent<eng::Text>("0");
        pop = &moves.addComponent<eng::Animation>();
        // Shrinks the counter from one and a half times its size to normal over 0.3 seconds.
        pop->addClip(eng::ClipBuilder("pop", 0.3f)
                         .scale("", {{0.0f, eng::vec3(1.5f)}, {0.3f, eng::vec3(1.0f)}})
                         .build());
        dm->countTextAnim = pop;
        // Starts hidden, so a test that needs the counter visible has to show it itself.
        moves.setActive(false);

        eng::GameObject& sum = ui_node(s, "Sum", screen, {0.0f, 900.0f}, {900.0f, 150.0f});
        grid = &sum.addComponent<eng::GridLayoutGroup>();
        cal = &sum.addComponent<game::ShowCalculation>();
        cal->layout = grid;
        for (int i = 0; i < 6; ++i) {
            eng::GameObject& slot =
                ui_node(s, "Slot" + std::to_string(i), sum, {0.0f, 0.0f}, {100.0f, 100.0f});
            // The six slots begin hidden and are listed in creation order, so index i in diceTxts
            // is "Slot" followed by i.
            slot.setActive(false);
            cal->diceTxts.push_back(&slot);
        }
        sum.setActive(false);
        dm->showCal = cal;

        hand = &s.createObject("Hand");
        hand->setActive(false);
        dm->tapHandObj = hand;
        eng::GameObject& spawn = s.createObject("Spawn");
        spawn.transform().setPosition({0.0f, 5.0f, 0.0f});
        dm->spawnPos = &spawn;

        // Each pass adds one entry to DiceUpg and one to AllDice, so the same index means the same
        // dice type in both lists. Keep the two pushes together when adding a type.
        for (game::DiceType t : {game::DiceType::Red, game::DiceType::Blue, game::DiceType::Violet,
                                 game::DiceType::Orange}) {
            game::DiceUps kind;
            kind.type = t;
            // The six entries differ only in their last field, which runs from 0 to 5.
            for (int f = 0; f < 6; ++f) kind.diceProperty.push_back({20, {}, {}, {}, f});
            eng::GameObject& label =
                ui_node(s, std::string(game::diceTypeName(t)) + "Value", sum, {0, 0}, {50, 50});
            kind.calTxt = &label.addComponent<eng::Text>();
            dm->DiceUpg.push_back(kind);
            // The one string serves as template name and as AllDice entry, so the name the manager
            // holds matches a registered template.
            const std::string name = "die-" + std::string(game::diceTypeName(t));
            // The type is captured by value because the template is used long after this loop
            // variable has gone. The scene arrives as a parameter, so nothing local is held.
            s.addTemplate(name, [t](eng::Scene& sc) -> eng::GameObject& {
                // Thrown dice show the face "1" and have their marker visible from the start; for
                // any other reading a test drops its own die.
                return buildStillDie(sc, {"1", t});
            });
            dm->AllDice.push_back(name);
        }
    }

    eng::GameObject& ui_node(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                             eng::vec2 pos, eng::vec2 size) {
        eng::GameObject& o = s.createObject(name, &parent);
        eng::RectTransform& r = o.addComponent<eng::RectTransform>();
        // Both anchors are the same point of the parent, so a node keeps the size it is given
        // instead of stretching.
        r.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f}, eng::vec2(0.5f));
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }

    // A still die dropped at `x` along the board; it starts in the next frame.
    game::DiceDrop& drop(const StillDie& d, float x) {
        eng::GameObject& o = buildStillDie(h.scene, d);
        // Placed after building; the reading point and marker follow as children.
        o.transform().setPosition({x, 0.0f, 0.0f});
        return *o.getComponent<game::DiceDrop>();
    }

    eng::Scene& scene() { return h.scene; }
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }
    // Gives the live log and not a snapshot, so tests clear it just before the action they
    // measure.
    const std::deque<eng::VibrationCall>& vibrations() {
        return h.scene.system<eng::Vibration>().calls();
    }
    // Worked out from the current layout on each call, so simulated taps still hit the button if
    // the panel is moved or resized.
    eng::vec2 buttonPoint() {
        return button->getComponent<eng::RectTransform>()->screenRect().center();
    }

    // Holds the scene in which the objects below live. Those pointers own nothing and are valid
    // only while this member lives and the test has not destroyed their objects.
    testing_support::Headless h;
    game::GameManager* gm = nullptr;
    game::DiceManager* dm = nullptr;
    game::Follower* walker = nullptr;
    game::UiManager* ui = nullptr;
    game::TutorialManager* tut = nullptr;
    game::ShowCalculation* cal = nullptr;
    eng::GridLayoutGroup* grid = nullptr;
    eng::GameObject* panel = nullptr;
    eng::GameObject* hand = nullptr;
    eng::Button* button = nullptr;
    eng::Animator* beat = nullptr;
    eng::Animation* pop = nullptr;
};

}  // namespace dice_testing
