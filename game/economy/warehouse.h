#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/board/item.h"
#include "game/board/supplies.h"

namespace eng {
class GameObject;
class TextMesh;
}  // namespace eng

namespace game {

class Node;
class TownHall;
class Tree;
class Worker;

// The warehouse: a store of its own beside the player's stock, limited by a
// capacity and shown as one total on the building. Every helper the town hall
// has hired is a worker it keeps sending out to one of its trees; each load
// comes back into this store, and the worker goes out again.
class Warehouse : public eng::Component {
  public:
    std::vector<Supplies> wareSupply;  // one record per kind; only the counts are used
    std::vector<eng::Ref<Tree>> CutTarget;
    eng::Ref<eng::GameObject> Tpoint;  // where workers appear
    int TotalCapacity = 50;
    int currCount = 0;
    eng::Ref<eng::TextMesh> countText;
    std::string HelperGo;  // template: the worker
    float spawnTime = 5.0f;
    float currTime = 0.0f;  // counts towards spawnTime and keeps its value
    eng::Ref<Node> node;    // the warehouse's tile: workers leave and return here
    eng::Ref<TownHall> hall;

    void start() override;
    void update() override;

    // Starts the sending routine again, for scene controls.
    void SpawnHelper();
    // Waits out the send-out timer a second at a time, then sends one worker.
    eng::Routine SpawnWorker();
    // A worker's delivery: stored while there is room, the rest is lost.
    void CheckForResource(int totalCount, Item type);
    // Stores the units from `inAmount` up to `totalAmount` into wareSupply[index],
    // one by one, while there is room.
    void AddToStorage(int inAmount, int totalAmount, int index);

    // Saved keys: the prefix followed by the kind's name, and the total.
    static constexpr const char* kKindKeyPrefix = "WareHouse";
    static constexpr const char* kCountKey = "WareHouse_currCount";
    static std::string kindKey(Item kind);

    // Workers out on the board now.
    int workersOut() const;

  private:
    void showCount();
    // Lets go of the workers that are home and gone.
    void forgetReturned();
    // A tree of CutTarget that stands and that no other worker waits by.
    Tree* freeTarget();

    std::vector<eng::Ref<Worker>> out_;
    bool sending_ = false;
};

}  // namespace game
