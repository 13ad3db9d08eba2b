// Plays the island headless and writes pictures of the pets: both sites up
// close, the freed pets running after the player, and the new-die panel.
// Not a test: run it by hand.
//
//     pet_preview out_prefix [seed]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/pet_behaviour.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_unlock.h"
#include "tests/testing/preview.h"

namespace {

struct Preview : preview::Stage {
    content::IslandData data = preview::shippedIsland();

    Preview(std::string out, uint64_t seed) : preview::Stage(std::move(out), seed) {}
    void start() {
        scene.load(content::islandScene(data));
        untilPlaying();
        run(0.5);
    }
    // A close view of an object, above all other views.
    eng::VirtualCamera& look(eng::GameObject& at, eng::vec3 offset) {
        eng::GameObject& o = scene.createObject("PreviewCam");
        eng::VirtualCamera& cam = o.addComponent<eng::VirtualCamera>();
        cam.priority = 1000;
        cam.follow = &at;
        cam.lookAt = &at;
        cam.followOffset = offset;
        cam.fieldOfView = 40.0f;
        return cam;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pet_preview out_prefix [seed]\n");
        return 2;
    }
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    {
        // The sites as they wait.
        Preview p(argv[1], seed);
        p.start();
        for (game::SavingPet* site : p.scene.findObjectsOfType<game::SavingPet>()) {
            // The cat is up its tree: the view looks at its first jump point.
            eng::GameObject* focus = &site->gameObject();
            if (site->isCat && !site->Tpoints.empty() && site->Tpoints[0])
                focus = site->Tpoints[0].get();
            eng::VirtualCamera& cam = p.look(*focus, {0.0f, 7.0f, -16.0f});
            p.run(1.2);
            p.shot(site->isCat ? "site-cat" : "site-dog");
            p.scene.destroy(cam.gameObject());
            p.run(0.1);
        }
    }
    {
        // Each pet struck free by the player's own blows: he is put on the
        // site's tile with steps enough, and the pet-blow clip does the rest.
        Preview p(argv[1], seed);
        p.start();
        game::GameManager* gm = game::GameManager::Instance;
        game::Follower* w = gm ? gm->playerScript.get() : nullptr;
        if (!w) return 1;
        for (game::SavingPet* site : p.scene.findObjectsOfType<game::SavingPet>()) {
            const std::string kind = site->isCat ? "cat" : "dog";
            game::Node* tile = site->currArea.get();
            if (!tile) return 1;
            eng::VirtualCamera& cam = p.look(
                *w->gameObject().transform().gameObject().parentObject(), {0.0f, 12.0f, -16.0f});
            cam.follow = &w->gameObject();
            cam.lookAt = &w->gameObject();
            w->RemainMoves = site->hitCount + 1;
            // Where a walk onto the tile would bring him: the site's work spot.
            const eng::vec3 at =
                tile->Tpoint ? tile->Tpoint->transform().position() : tile->transform().position();
            w->transform().setPosition({at.x, w->transform().position().y, at.z});
            p.run(1.6);
            p.shot("rescue-" + kind + "-blows");
            p.run(4.0);
            std::printf("%s: hits left %d, site on %d, freed key %d, moves left %d\n", kind.c_str(),
                        site->hitCount, site->gameObject().activeSelf(),
                        p.scene.system<eng::KeyValueStore>().getInt(site->animalName, 0),
                        w->RemainMoves);
            p.shot("rescue-" + kind + "-freed");
            if (game::DiceManager* dm = game::DiceManager::Instance) {
                if (dm->UiDiceUnlock) dm->UiDiceUnlock->gameObject().setActive(false);
            }
            p.scene.destroy(cam.gameObject());
            p.run(0.2);
        }
    }
    {
        // Both pets freed before: they start beside the player and run after him.
        Preview p(argv[1], seed);
        eng::KeyValueStore& kv = p.scene.system<eng::KeyValueStore>();
        for (const content::Placement& pet : p.data.pets) kv.setInt(pet.name, 1);
        p.start();
        game::GameManager* gm = game::GameManager::Instance;
        game::Follower* w = gm ? gm->playerScript.get() : nullptr;
        if (!w) return 1;
        p.shot("followers-rest");
        // A walk three tiles along the row.
        game::Node* own = gm->PSnode.get();
        if (!own) return 1;
        const int r = own->rowIndex, c = own->colIndex;
        gm->stepsTomove = 3;
        w->RemainMoves = 3;
        w->waypoints.clear();
        for (int k = 0; k <= 3; ++k) {
            w->waypoints.push_back(
                gm->Row_Col[static_cast<size_t>(r)].rows[static_cast<size_t>(c - k)]);
        }
        w->targetNode = w->waypoints.back();
        w->lastNode = own;
        w->setOff();
        p.run(0.8);
        p.shot("followers-run");
        p.run(2.0);
        p.shot("followers-after");
        for (game::PetBehaviour* pet : p.scene.findObjectsOfType<game::PetBehaviour>()) {
            const eng::vec3 at = pet->transform().position();
            std::printf("%s at %.2f %.2f %.2f resting %d pose %d\n", pet->isCat ? "cat" : "dog",
                        at.x, at.y, at.z, pet->stopMoving, pet->pose());
        }
        // A roll with both pets' dice: where every die comes down.
        if (game::DiceManager* dm = game::DiceManager::Instance) {
            dm->OnTap();
            p.scene.input().pushPointerDown({270.0f, 500.0f});
            p.scene.input().pushPointerUp({270.0f, 500.0f});
            p.run(2.2);
            p.shot("roll");
            for (game::DiceDrop* d : p.scene.findObjectsOfType<game::DiceDrop>()) {
                const eng::vec3 at = d->transform().position();
                std::printf("die %s at %.2f %.2f %.2f\n", d->gameObject().name().c_str(), at.x,
                            at.y, at.z);
            }
            p.run(2.0);
        }
        // A second die bought at the shop: the shop's rebuild of the dice
        // keeps the pets', so the next roll throws all four.
        if (game::DiceManager* dm = game::DiceManager::Instance) {
            p.scene.system<eng::KeyValueStore>().setInt(game::DiceManager::kTotalDiceKey, 1);
            dm->LoadStoreMenu();
            dm->ResetDice();
            p.run(0.5);
            dm->OnTap();
            p.scene.input().pushPointerDown({270.0f, 500.0f});
            p.scene.input().pushPointerUp({270.0f, 500.0f});
            // Down and not yet read: the owned dice go 0.3 s after their reading.
            p.run(1.4);
            p.shot("roll-after-shop");
            for (game::DiceDrop* d : p.scene.findObjectsOfType<game::DiceDrop>())
                std::printf("after the shop: die %s\n", d->gameObject().name().c_str());
            p.run(2.0);
        }
        // The new-die panel, as a freed dog brings it up.
        if (game::DiceManager* dm = game::DiceManager::Instance) {
            if (game::DiceUnlock* panel = dm->UiDiceUnlock.get()) {
                panel->currentDice = "die-dog";
                panel->gameObject().setActive(true);
                p.run(0.3);
                p.shot("new-die");
            }
        }
    }
    return 0;
}
