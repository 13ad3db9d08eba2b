/*
 * Hands a chest's goods back to the stock when the player walks into it. CallOnSpawn lists the
 * chest with the game manager and shows its contents; touching the ground ties it to a tile, and
 * touching the player runs restore, which credits the goods, takes the chest off the list, saves
 * and destroys it. Entries pair with the manager's MainResource by index.
 */
#include "game/economy/chest.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/view/mesh_filter.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/ds_jump.h"

namespace game {

// Can be called again without listing the chest twice.
void Chest::CallOnSpawn() {
    if (GameManager* gm = GameManager::Instance) {
        auto& list = gm->chests;
        if (std::none_of(list.begin(), list.end(),
                         [this](const eng::Ref<Chest>& c) { return c.get() == this; }))
            list.push_back(this);
    }
    for (const Supplies& s : chestSupply) {
        if (s.TotalItems <= 0 || s.itemObj.empty()) continue;
        // The content model shown on the chest is a child named after the template.
        if (eng::Transform* model = transform().find(s.itemObj)) model->gameObject().setActive(true);
    }
}

eng::vec3 Chest::randomPos(eng::vec3 pos) {
    const float r1 = random().range(-8.0f, 8.0f);
    const float r2 = random().range(-8.0f, 8.0f);
    return {pos.x + r1, 0.0f, pos.z + r2};
}

void Chest::restore() {
    GameManager* gm = GameManager::Instance;
    // Walked into twice in a frame, it still gives its goods once.
    if (!gm || emptied_) return;
    emptied_ = true;
    const Follower* player = gm->playerScript.get();
    for (size_t j = 0; j < chestSupply.size(); ++j) {
        if (chestSupply[j].TotalItems > 0 && j < gm->MainResource.size()) {
            Supplies& s = gm->MainResource[j];
            // One model flies per kind, whatever the amount: an entry of 12 gives a single unit,
            // while all 12 are credited below.
            if (!s.itemObj.empty() && scene().hasTemplate(s.itemObj)) {
                eng::GameObject& unit = scene().instantiate(s.itemObj);
                unit.transform().setPosition(transform().position());
                if (DSjump* jump = unit.getComponent<DSjump>()) {
                    // isRemove makes the unit fly and vanish without crediting anything; the goods
                    // are added below, so a crediting unit would count one twice.
                    jump->isRemove = true;
                    jump->supply = &s;
                    jump->target = randomPos(transform().position());
                    jump->chestTarget = player ? player->transform().position() : transform().position();
                    jump->jumpPower = 7;
                    jump->jumpSteps = 1;
                    jump->setEnabled(true);
                }
                playSupplySound(s);
            }
            addToSupply(scene(), s, chestSupply[j].TotalItems);
            gm->ShowUiElement(s.TotalItems, s.itemName);
        }
        // Closing waits for the last pass, so the loop has credited its goods before the chest
        // leaves the list and the save is written.
        if (j + 1 == chestSupply.size()) {
            auto& list = gm->chests;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [this](const eng::Ref<Chest>& c) { return c.get() == this; }),
                       list.end());
            // Out of the save in the frame the goods are back in the stock.
            gm->saveChests();
            gm->CheckMainResource();
            scene().destroy(gameObject());
        }
    }
}

void Chest::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag("Ground")) {
        // This local hides the member of the same name, which keeps its value.
        if (Node* tile = Node::of(other)) {
            tile->chest = this;
            if (eng::MeshFilter* mf = tile->meshFilter.get()) transform().setParent(&mf->transform());
        }
    } else if (other.gameObject().compareTag("Player")) {
        restore();
    }
}

}  // namespace game
