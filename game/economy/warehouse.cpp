#include "game/economy/warehouse.h"
#include "game/util/saved_value.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text_mesh.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/town_hall.h"
#include "game/economy/tree.h"
#include "game/economy/worker.h"

namespace game {

std::string Warehouse::kindKey(Item kind) {
    return kKindKeyPrefix + std::string(itemName(kind));
}

void Warehouse::start() {
    // The store holds at most its capacity, whatever the kinds.
    currCount = 0;
    for (Supplies& s : wareSupply) {
        s.TotalItems = loadSavedInt(scene(), kindKey(s.itemName), s.TotalItems, 0, TotalCapacity);
        currCount = addCount(currCount, s.TotalItems);
    }
    currCount =
        loadSavedInt(scene(), kCountKey, std::min(currCount, TotalCapacity), 0, TotalCapacity);
    showCount();
    // The scene may leave the hall to the board's own reference.
    if (!hall && GameManager::Instance) hall = GameManager::Instance->townHall;
}

void Warehouse::update() {
    // Read every frame: the hall loads its saved helpers in its own start, and
    // a hire adds one at any time.
    const TownHall* h = hall.get();
    if (!h || sending_ || workersOut() >= h->totalHelperUnlocked) return;
    sending_ = true;
    startRoutine(SpawnWorker());
}

int Warehouse::workersOut() const {
    return static_cast<int>(
        std::count_if(out_.begin(), out_.end(), [](const eng::Ref<Worker>& w) { return bool(w); }));
}

void Warehouse::forgetReturned() {
    out_.erase(
        std::remove_if(out_.begin(), out_.end(), [](const eng::Ref<Worker>& w) { return !w; }),
        out_.end());
}

void Warehouse::SpawnHelper() {
    startRoutine(SpawnWorker());
}

Tree* Warehouse::freeTarget() {
    std::vector<Tree*> standing, free;
    for (const eng::Ref<Tree>& r : CutTarget) {
        Tree* t = r.get();
        // A used-up tree is regrowing: a worker sent there would find nothing.
        if (!t || !t->node || t->node->tree.get() != t) continue;
        standing.push_back(t);
        const bool taken = std::any_of(out_.begin(), out_.end(), [t](const eng::Ref<Worker>& w) {
            return w && w->targetNode.get() == t->node.get();
        });
        if (!taken) free.push_back(t);
    }
    // More workers than trees share them rather than stay at home.
    const std::vector<Tree*>& pool = free.empty() ? standing : free;
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(random().range(0, static_cast<int>(pool.size())))];
}

eng::Routine Warehouse::SpawnWorker() {
    // The timer is never reset: once it has run out, every later call sends
    // its worker at once.
    while (currTime <= spawnTime) {
        co_await eng::seconds(1.0);
        currTime += 1.0f;
    }
    if (CutTarget.empty() || HelperGo.empty() || !scene().hasTemplate(HelperGo) || !node) {
        sending_ = false;
        co_return;
    }
    forgetReturned();
    const Tree* target = freeTarget();
    // Every tree is taken or regrowing: look again each second.
    while (!target) {
        co_await eng::seconds(1.0);
        forgetReturned();
        target = freeTarget();
    }
    eng::GameObject& made = scene().instantiate(HelperGo);
    if (const eng::GameObject* spot = Tpoint.get()) {
        made.transform().setPosition(spot->transform().position());
    }
    if (Worker* w = made.getComponent<Worker>()) {
        w->warehouse = this;
        w->startNode = node;
        w->targetNode = target->node;
        out_.push_back(w);
    }
    sending_ = false;
}

// A kind without a record stores nothing. With 48 of 50 places taken, a delivery of 5 stores 2.
void Warehouse::CheckForResource(int totalCount, Item type) {
    for (size_t i = 0; i < wareSupply.size(); ++i) {
        if (wareSupply[i].itemName != type) continue;
        if (currCount < TotalCapacity) AddToStorage(0, totalCount, static_cast<int>(i));
    }
}

void Warehouse::AddToStorage(int inAmount, int totalAmount, int index) {
    if (index < 0 || index >= static_cast<int>(wareSupply.size())) return;
    Supplies& record = wareSupply[static_cast<size_t>(index)];
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    for (int unit = inAmount; unit < totalAmount && currCount < TotalCapacity; ++unit) {
        record.TotalItems = addCount(record.TotalItems, 1);
        currCount = addCount(currCount, 1);
        showCount();
        kv.setInt(kindKey(record.itemName), record.TotalItems);
        kv.setInt(kCountKey, currCount);
    }
}

void Warehouse::showCount() {
    if (eng::TextMesh* t = countText.get()) t->setText(std::to_string(currCount));
}

}  // namespace game
