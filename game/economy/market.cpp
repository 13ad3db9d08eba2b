/*
 * Sells stock for payment, from menu rows or through SellItems, and animates both sides. Opening
 * the menu loads each row from the stock; slider moves go through offerFor, and the sell buttons
 * start sellWood. That routine takes the goods and records the debt first, then launches copies
 * whose landings report to itemLanded, and starts giveCoin, whose units pay the debt off as they
 * arrive. inFlight_ counts launched goods, and shown_ holds the figures of the last load so that
 * frame can spot a change.
 */
#include "game/economy/market.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/motion/tween_system.h"
#include "engine/services/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/economy/ds_jump.h"
#include "game/economy/unlock_shops.h"
#include "game/feedback/audio_manager.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/show.h"

namespace game {

Market* Market::Instance = nullptr;

// Rounds value * total down and offers it only when it is a whole number of bundles. With total 16
// at 4 for 1, value 0.5 gives n = 8, so 8 for 2; value 0.625 gives n = 10, not a multiple of 4, so
// lastIn stays and showIn is false. Up to one bundle, n is replaced by the bundle itself, even if
// the stock is smaller.
SaleOffer offerFor(float value, int total, int giveAmount, int takeAmount, int lastIn) {
    SaleOffer o;
    const int n = static_cast<int>(value * static_cast<float>(total));
    if (giveAmount > 0 && n > giveAmount) {
        o.showIn = n % giveAmount == 0;
        o.inCount = o.showIn ? n : lastIn;
        o.outCount = o.inCount * takeAmount / giveAmount;
    } else {
        o.inCount = giveAmount;
        o.outCount = takeAmount;
        o.showIn = true;
    }
    return o;
}

namespace {

int stockOf(Item item) {
    GameManager* gm = GameManager::Instance;
    const Supplies* s = gm ? gm->AssginResource(item) : nullptr;
    return s ? s->TotalItems : 0;
}

void toldSold(Item item) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (TutorialManager* t = gm->tutManager.get()) t->CheckSellItems(item);
    gm->CheckMainResource();
}

void playSellSound() {
    if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->sellSfx.get());
}

}  // namespace

void Market::awake() {
    Instance = this;
}

void Market::onDestroy() {
    // A market that has since taken over Instance keeps it.
    if (Instance == this) Instance = nullptr;
}

// Without a walker the goods start from the building.
eng::vec3 Market::playerPos() const {
    const Follower* walker = GameManager::walker();
    return walker ? walker->transform().position() : transform().position();
}

int Market::inFlight(Item item) const {
    const auto i = static_cast<size_t>(item);
    // A kind beyond the table counts as none in flight.
    return i < inFlight_.size() ? inFlight_[i] : 0;
}

void Market::openMenu() {
    showMenu(popup, true);
    loadContent();
}

void Market::closeMenu() {
    showMenu(popup, false);
}

bool Market::menuInTheWay() const {
    // The menu covers much of the board: once the next throw lights the tiles
    // it steps aside so the player can pick one; a tap on his own tile brings
    // it back.
    const eng::GameObject* menu = popup.get();
    return menu && menu->activeSelf();
}

void Market::frame() {
    // Goods that arrive while the menu is up (the last blows' units still
    // flying in) are offered at once.
    const eng::GameObject* menu = popup.get();
    // loadContent refreshes shown_, so one change causes one reload; that reload also sets the
    // sliders back to the left.
    if (menu && menu->activeSelf() && sellableNow() != shown_) loadContent();
}

void Market::refreshNothingLeft(bool nothingLeft) {
    show(noResTxt, nothingLeft);
    if (eng::Button* b = sellAllBt.get()) b->setInteractable(!nothingLeft);
}

std::vector<int> Market::sellableNow() const {
    std::vector<int> now;
    now.reserve(storeMenu.size());
    for (const MarketMenu& row : storeMenu) now.push_back(stockOf(row.item) - inFlight(row.item));
    return now;
}

void Market::loadContent() {
    shown_ = sellableNow();
    int empty = 0;
    for (MarketMenu& row : storeMenu) {
        // Set without notifying listeners, since the row's counts are still the old ones here.
        if (eng::Slider* s = row.slider.get()) s->setValueWithoutNotify(0.0f);
        // Goods flying to a building already left the stock.
        row.totalCount = stockOf(row.item);
        showNumber(row.InTxt, row.giveAmount);
        showNumber(row.OutTxt, row.takeAmount);
        // The slider starts at its left end, which offers one bundle.
        row.inCount = row.giveAmount;
        row.outCount = row.takeAmount;
        show(row.contentObj, row.totalCount > 0);
        if (row.totalCount <= 0) ++empty;
    }
    // Strictly more than 7: it takes at least 8 empty rows.
    refreshNothingLeft(empty > kEmptyRowsForNothingToSell);
}

void Market::SliderValue(int value) {
    if (value < 0 || value >= static_cast<int>(storeMenu.size())) return;
    MarketMenu& row = storeMenu[static_cast<size_t>(value)];
    const eng::Slider* s = row.slider.get();
    const SaleOffer o = offerFor(s ? s->value() : 0.0f, row.totalCount, row.giveAmount,
                                 row.takeAmount, row.inCount);
    row.inCount = o.inCount;
    row.outCount = o.outCount;
    if (o.showIn) showNumber(row.InTxt, row.inCount);
    showNumber(row.OutTxt, row.outCount);
}

void Market::sellButton(int value) {
    if (value < 0 || value >= static_cast<int>(storeMenu.size())) return;
    MarketMenu& row = storeMenu[static_cast<size_t>(value)];
    // The smallest offer is a full bundle, so a row with 3 left at 4 a bundle shows 4 and is
    // refused here.
    if (row.totalCount < row.inCount || row.inCount <= 0) return;
    GameManager* gm = GameManager::Instance;
    Supplies* supply = gm ? gm->AssginResource(row.item) : nullptr;
    Supplies* coins = (gm && !gm->MainResource.empty()) ? &gm->MainResource[0] : nullptr;
    if (!supply || !coins) return;
    startRoutine(
        sellWood(playerPos(), transform().position(), row.inCount, row.outCount, supply, coins));
    row.totalCount -= row.inCount;
    if (row.totalCount <= 0) {
        show(row.contentObj, false);
        int empty = 0;
        for (const MarketMenu& r : storeMenu) empty += r.totalCount < 1 ? 1 : 0;
        if (empty > kEmptyRowsForNothingToSell) refreshNothingLeft(true);
    }
    // The slider has not moved but its total has: at 0.5 with 4 a bundle, selling 8 of 16 leaves
    // 8, and the offer becomes 4.
    SliderValue(value);
}

void Market::SellAll() {
    GameManager* gm = GameManager::Instance;
    Supplies* coins = (gm && !gm->MainResource.empty()) ? &gm->MainResource[0] : nullptr;
    for (MarketMenu& row : storeMenu) {
        Supplies* supply = gm ? gm->AssginResource(row.item) : nullptr;
        const int s = supply ? supply->TotalItems : 0;
        // A giveAmount of 0 would divide by zero below.
        if (s <= 0 || row.giveAmount <= 0) continue;
        row.totalCount = 0;
        if (coins) {
            // Multiplied before dividing, so the fraction is dropped once at the end: 7 items at 2
            // for 3 pay 7 * 3 / 2 = 10.
            startRoutine(sellWood(playerPos(), transform().position(), s,
                                  s * row.takeAmount / row.giveAmount, supply, coins));
        }
        show(row.contentObj, false);
    }
    refreshNothingLeft(true);
}

void Market::SellItems(eng::vec3 SpawnPos, eng::vec3 shopPos, int inCount, int outCount,
                       Supplies* supply, Supplies* take) {
    if (!supply || !take) return;
    startRoutine(sellWood(SpawnPos, shopPos, inCount, outCount, supply, take));
}

// Runs once for each copy that lands, matching the increment at its launch.
void Market::itemLanded(Supplies* supply) {
    int& pending = inFlight_[static_cast<size_t>(supply->itemName)];
    if (pending > 0) --pending;
    toldSold(supply->itemName);
}

// supply and takeSupply are used across the waits and in the landing callbacks, so the stock
// records must stay where they are in memory until the sale's last unit has landed.
eng::Routine Market::sellWood(eng::vec3 SpawnPos, eng::vec3 shopPos, int inCount, int outCount,
                              Supplies* supply, Supplies* takeSupply) {
    eng::Scene& s = scene();
    eng::TweenSystem& tweens = s.system<eng::TweenSystem>();
    const eng::Ref<Market> self(this);
    const Item kind = supply->itemName;
    // The whole sale is settled in the frame it starts: every item leaves the
    // stock and the payment is recorded as owed, so no later tap can sell the
    // same goods again, a defeat cannot drop them, and a stop pays the rest at
    // the next start. What flies from here on is only shown.
    if (inCount <= 0 || supply->TotalItems < inCount) co_return;
    addToSupply(s, *supply, -inCount);
    oweSupply(s, takeSupply->itemName, outCount);
    if (GameManager* gm = GameManager::Instance) gm->CheckMainResource();
    int i = 0;
    while (i < inCount && i < kMaxFlying) {
        const eng::vec3 at{SpawnPos.x + random().range(-2.0f, 2.0f), SpawnPos.y,
                           SpawnPos.z + random().range(-4.0f, 4.0f)};
        eng::GameObject& copy = s.instantiate(supply->itemObj);
        copy.transform().setPosition(at);
        // The sale moves it, not its own pick-up jump.
        if (DSjump* j = copy.getComponent<DSjump>()) j->setEnabled(false);
        ++inFlight_[static_cast<size_t>(kind)];
        const eng::Ref<eng::GameObject> unit(&copy);
        tweens.jump(copy.transform(), shopPos, kItemJumpPower, 1, kItemJumpTime)
            .onComplete([self, unit, supply, sc = &s] {
                // Hidden at once; a copy is never reused, so it goes too.
                if (eng::GameObject* u = unit.get()) {
                    u->setActive(false);
                    sc->destroy(*u);
                }
                // If the market is gone the copy is still removed, but nothing is reported.
                if (Market* m = self.get()) m->itemLanded(supply);
            });
        // The payment starts when the last item is launched, not when it lands; a sale above
        // kMaxFlying never gets here and starts it below the loop instead.
        if (i == inCount - 1) {
            playSellSound();
            startRoutine(giveCoin(shopPos, eng::vec3(0.0f), outCount, takeSupply));
        }
        co_await eng::seconds(kLaunchGap);
        ++i;
    }
    if (inCount > kMaxFlying) {
        const int rest = inCount - kMaxFlying;
        // Items that never fly are reported here one by one, so a sale of 60 makes 50 reports on
        // landing and 10 here.
        for (int k = 0; k < rest; ++k) toldSold(kind);
        playSellSound();
        startRoutine(giveCoin(shopPos, eng::vec3(0.0f), outCount, takeSupply));
    }
}

eng::Routine Market::giveCoin(eng::vec3 SpawnPos, eng::vec3 /*Jumptarget*/, int index,
                              Supplies* supply) {
    eng::Scene& s = scene();
    int i = 0;
    while (i < index && i < kMaxFlying) {
        eng::GameObject& copy = s.instantiate(supply->itemObj);
        copy.transform().setPosition(SpawnPos);
        if (DSjump* j = copy.getComponent<DSjump>()) {
            j->target = {SpawnPos.x + random().range(-8.0f, 8.0f), 0.0f,
                         SpawnPos.z + random().range(-8.0f, 8.0f)};
            j->supply = supply;
            // owed makes arrival pay off the debt sellWood recorded instead of adding new stock on
            // top of it.
            j->owed = true;
            j->jumpPower = 7;
            j->jumpSteps = 1;
            j->setEnabled(true);
        } else {
            // Nothing to carry it: it is paid at once rather than owed for good.
            receiveOwed(s, *supply, 1);
        }
        playSupplySound(*supply);
        if (i == index - 1) {
            if (GameManager* gm = GameManager::Instance) gm->ShowUiElement(index, supply->itemName);
        }
        co_await eng::seconds(kLaunchGap);
        ++i;
    }
    // Each launched unit settles 1, so a payment of 60 leaves 60 - 50 = 10 to settle here.
    if (index > kMaxFlying) receiveOwed(s, *supply, index - kMaxFlying);
}

}  // namespace game
