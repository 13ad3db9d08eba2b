/*
 * Runs the dice button, the throw and the dice shop. OnTap only arms the throw by setting isTap;
 * update spawns the dice in totalDice once the pointer is released, and ResetDice brings the
 * button back and ends the turn. The shop methods charge coins, write to the key-value store and
 * then call LoadStoreMenu, which rebuilds totalDice and the menu from what was stored. The
 * objective chain hears of throws and raised faces through a small table of cues.
 */
#include "game/dice/dice_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "engine/services/audio_source.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_spawn_point.h"
#include "game/dice/dice_unlock.h"
#include "game/dice/show_calculation.h"
#include "game/economy/coin_obj.h"
#include "game/economy/tree.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/game_analytics_manager.h"
#include "game/objectives/tutorial_manager.h"
#include "game/shell/play_canvas.h"
#include "game/shell/ui_manager.h"
#include "game/util/extensions.h"
#include "game/util/saved_value.h"
#include "game/util/show.h"

namespace game {

// Set in awake and cleared in onDestroy, so users have to check it for null.
DiceManager* DiceManager::Instance = nullptr;

namespace {

template <class T>
void showComponentObject(const eng::Ref<T>& c, bool on) {
    if (T* t = c.get()) t->gameObject().setActive(on);
}

void setAlpha(eng::Text& text, float alpha) {
    eng::vec4 c = text.color();
    c.a = alpha;
    text.setColor(c);
}

void lightVibration() {
    if (AudioManager* a = AudioManager::Instance) a->MakeVibrate(VibrationType::Light, 45);
}


// Null when there is no game manager or it has no tutorial manager; callers treat that as no
// objectives.
TutorialManager* objectives() {
    const GameManager* gm = GameManager::Instance;
    return gm ? gm->tutManager.get() : nullptr;
}

// What the objective chain hears of the dice: the step a moment of theirs
// reaches or whose text it changes, by the chain's own step names.
enum class DiceMoment { Thrown, FaceRaised };

// Ties a moment to the step it matters for. The action gets the step name too, so one function can
// serve several rows.
struct DiceObjectiveCue {
    DiceMoment moment;
    const char* step;
    void (*act)(DiceManager&, TutorialManager&, const char* step);
};

// The first throw: the objective steps aside while the dice fall, then asks
// for a tile, unless the chain moved on meanwhile.
void askForTile(DiceManager& dice, TutorialManager& t, const char* step) {
    t.showPanel(false);
    // Three seconds pass before the call runs, so it keeps a handle and looks again whether the
    // tutorial manager is still there.
    const eng::Ref<TutorialManager> tut(&t);
    Extensions::Wait(dice, 3.0f, [tut, step] {
        TutorialManager* t = tut.get();
        if (!t) return;
        t->showPanel(true);
        if (t->tutorial.size() > 1) show(t->tutorial[1].showObj, true);
        GameManager* g = GameManager::Instance;
        // The text changes only if the chain is still at the step that started the wait.
        if (g && t->currentStep() == step)
            g->ChangeQuote(step, "Select tile and go to tree", false);
    });
}

void completeStep(DiceManager&, TutorialManager& t, const char* step) {
    if (GameManager* gm = GameManager::Instance) gm->StepComplete(step, t.nextStepTime);
}

constexpr DiceObjectiveCue kDiceObjectiveCues[] = {
    {DiceMoment::Thrown, "Roll", askForTile},
    {DiceMoment::FaceRaised, "SideUp", completeStep},
};

void tellObjectives(DiceManager& dice, DiceMoment moment) {
    for (const DiceObjectiveCue& cue : kDiceObjectiveCues) {
        // Fetched afresh for each cue, because an action may finish the chain or move it to
        // another step.
        TutorialManager* t = objectives();
        if (!t || t->isFinish) return;
        if (cue.moment == moment && t->currentStep() == cue.step) cue.act(dice, *t, cue.step);
    }
}

// A missing coin stock counts as 0 coins, so anything with a price above zero is shown as too
// dear.
int coinsInStock() {
    const Supplies* coins = coinStock();
    return coins ? coins->TotalItems : 0;
}

// The primary pointer, mouse button 0 or the first finger, went up this frame.
bool primaryReleased(const eng::Input& in) {
    if (in.pointerUp()) return true;
    for (const eng::Touch& t : in.touches()) {
        if (t.fingerId == 0 && t.phase == eng::TouchPhase::Ended) return true;
    }
    return false;
}

}  // namespace

// Builds the store key of one value of one face; for face index 2 and "Cost" it ends in
// "_Side_2_Cost". Loading and upgrading both use it, and a changed format would lose the upgrades
// already stored.
std::string DiceManager::faceKey(DiceType type, int face, const char* what) {
    return std::string(diceTypeName(type)) + "_Side_" + std::to_string(face) + "_" + what;
}

void DiceManager::awake() {
    Instance = this;
}

void DiceManager::onDestroy() {
    // Clears the pointer only if it is still this manager, so one that has since taken over is
    // left in place.
    if (Instance == this) Instance = nullptr;
}

void DiceManager::start() {
    DiceTap = loadSavedCount(scene(), kDicePressKey, DiceTap);
    // Every kind's saved faces, so that each die reads its upgrades from the
    // first roll on, shop visited or not.
    for (DiceUps& kind : DiceUpg) {
        // loadData only covers the kind selected in the shop, so the faces of the others have to
        // be loaded here.
        for (size_t i = 0; i < kind.diceProperty.size(); ++i) loadFace(kind, i);
    }
    LoadStoreMenu();
    startHandTimer();
}

// Performs the throw armed by OnTap. Nothing happens outside play, so a tap stays armed until play
// goes on and the pointer is released.
void DiceManager::update() {
    if (!UiManager::IsPlaying()) return;
    if (isTap && primaryReleased(scene().input())) {
        // The spawn point is put in place before its position is read below.
        if (DiceSpawnPoint* point = spawnPos ? spawnPos->getComponent<DiceSpawnPoint>() : nullptr)
            point->placeNow();
        const eng::vec3 from = spawnPos ? spawnPos->transform().position() : transform().position();
        // A pet's die lies where it landed until the next throw brings a new
        // one; left there, they would pile up roll after roll.
        const std::vector<eng::Ref<DiceDrop>> lying = dropDiceList;
        // Goes through a copy, because a destroyed die removes itself from dropDiceList.
        for (const eng::Ref<DiceDrop>& d : lying) {
            if (d && (d->isCat || d->isDog)) scene().destroy(d->gameObject());
        }
        const std::vector<std::string> dice = totalDice;
        for (size_t i = 0; i < dice.size(); ++i) {
            // A die without a template is skipped but keeps its place in the stack, since the
            // height below depends on i.
            if (!scene().hasTemplate(dice[i])) continue;
            eng::GameObject& die = scene().instantiate(dice[i]);
            // Dice start one above the other: the first at the spawn point, the third two spacings
            // higher.
            die.transform().setPosition(
                from + eng::vec3(0.0f, kDiceSpacing * static_cast<float>(i), 0.0f));
        }
        show(diceCanvaObj, false);
        // Cleared so that one tap gives one throw; later releases do nothing until OnTap sets it
        // again.
        isTap = false;
    }
    if (const Follower* w = GameManager::walker(); w && w->RemainMoves <= 0)
        showComponentObject(ShowMovesText, false);
}

void DiceManager::loadFace(DiceUps& kind, size_t index) {
    DiceUpProperty& face = kind.diceProperty[index];
    // A face shows its level's picture and counts the level plus one.
    const int top = numberImg.empty() ? kMaxFaceLevel : static_cast<int>(numberImg.size()) - 1;
    const int i = static_cast<int>(index);
    // The present level is passed along with the bounds 0 and top; ten pictures, for example,
    // allow levels 0 to 9.
    face.num = loadSavedInt(scene(), faceKey(kind.type, i, "Num"), face.num, 0, top);
    face.cost = loadSavedCount(scene(), faceKey(kind.type, i, "Cost"), face.cost);
}

// Takes the tap and prepares the roll, but spawns no dice. It counts the tap, puts the hand hint
// and the button away, and lets resources grow back.
void DiceManager::OnTap() {
    DiceTap = addCount(DiceTap, 1);
    scene().system<eng::KeyValueStore>().setInt(kDicePressKey, DiceTap);
    // Reports taps 1 to 5 one by one and then every fifth: 10, 15, 20.
    if (DiceTap <= 5 || DiceTap % 5 == 0) {
        if (GameAnalyticsManager* a = GameAnalyticsManager::Instance) a->SendDiceTapEvent(DiceTap);
    }

    if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->DiceButton.get());
    lightVibration();

    show(tapHandObj, false);
    // The hint's count starts over and its routine is stopped, so the hand cannot appear during
    // the roll; ResetDice starts it again.
    timer = 0;
    stopHandTimer();

    GameManager* gm = GameManager::Instance;
    tellObjectives(*this, DiceMoment::Thrown);

    spawnTapBurst();

    setAnimators(false);
    show(diceCanvaObj, false);
    isTap = true;

    // Without a game manager the throw is still armed; only the units and the regrowth are left
    // out.
    if (!gm) return;
    gm->IncreaseUnitsByStep();

    // The regrowth sweep walks a copy: growing back takes trees off the list.
    tempTrees = gm->regenTrees;
    // Two passes: first each tile is asked to grow back, then the trees whose tile has one again
    // are taken off regenTrees. Those not grown yet stay listed for the next tap.
    for (const eng::Ref<Tree>& ref : tempTrees) {
        const Tree* tree = ref.get();
        if (Node* tile = tree ? tree->node.get() : nullptr) tile->RegenResource();
    }
    for (const eng::Ref<Tree>& ref : tempTrees) {
        const Tree* tree = ref.get();
        const Node* tile = tree ? tree->node.get() : nullptr;
        if (tile && tile->tree) {
            auto& list = gm->regenTrees;
            list.erase(std::remove(list.begin(), list.end(), ref), list.end());
        }
    }
    tempTrees.clear();
}

// Optional decoration: without a button, a template name or the template itself, nothing is
// spawned and the tap goes on as usual.
void DiceManager::spawnTapBurst() {
    const eng::GameObject* button = diceCanvaObj.get();
    if (!button || diceParUI.empty() || !scene().hasTemplate(diceParUI)) return;
    // The burst goes on the play screen; without one, on the screen the button is on.
    eng::GameObject* screen = nullptr;
    if (const UiManager* ui = UiManager::Instance) {
        if (const PlayCanvas* play = ui->allCanvas.playArea.get()) screen = &play->gameObject();
    }
    if (!screen) {
        if (const eng::RectTransform* r = button->getComponent<eng::RectTransform>()) {
            if (const eng::Canvas* c = r->canvas()) screen = &c->gameObject();
        }
    }
    eng::GameObject& burst = scene().instantiate(diceParUI, screen);
    const eng::RectTransform* from = button->getComponent<eng::RectTransform>();
    eng::RectTransform* to = burst.getComponent<eng::RectTransform>();
    // Canvas positions need a rect transform on both objects; if either lacks one, the plain
    // position is copied instead.
    if (from && to) {
        to->setCanvasPosition(from->canvasPosition());
    } else {
        burst.transform().setPosition(button->transform().position());
    }
}

void DiceManager::setAnimators(bool on) {
    for (const eng::Ref<eng::Animator>& a : anim) {
        if (eng::Animator* animator = a.get()) animator->setEnabled(on);
    }
}

// Ends a roll from any side: a die that leaves no steps, or a pet site that is being worked or
// freed. It clears the throw and the highlights and shows the button before it tells the turn that
// it is over.
void DiceManager::ResetDice() {
    lightVibration();
    // Must be zero before the routine starts, since handTimer compares it before its first wait
    // and a full count would show the hand at once.
    timer = 0;
    startHandTimer();
    if (const GameManager* gm = GameManager::Instance) {
        if (CameraMovement* cam = gm->camMoveScript.get()) show(cam->resetButton, false);
    }
    showComponentObject(ShowMovesText, false);
    GameManager* gm = GameManager::Instance;
    if (gm) {
        gm->clearThrow();
        gm->restHighlights();
    }
    isTap = false;
    show(diceCanvaObj, true);
    setAnimators(true);
    // The dice button back ends the turn, whichever way it ended.
    if (gm) gm->turn.turnOver();
}

void DiceManager::startHandTimer() {
    // Stops the earlier routine first, so two of them never count the same timer up together.
    stopHandTimer();
    handTimer_ = startRoutine(handTimer());
}

void DiceManager::stopHandTimer() {
    if (handTimer_ != 0) scene().stopRoutine(handTimer_);
    // Zero stands for no routine, which makes a second stop harmless.
    handTimer_ = 0;
}

// Counts seconds in timer and ends after showing the hand once. If the objectives are past
// kHandLastStep, it hides the hand and ends without waiting further.
eng::Routine DiceManager::handTimer() {
    for (;;) {
        const TutorialManager* t = objectives();
        if (t && t->TutCount > kHandLastStep) {
            show(tapHandObj, false);
            break;
        }
        if (timer >= kHandDelay) {
            show(tapHandObj, true);
            break;
        }
        co_await eng::seconds(1.0);
        timer += 1;
    }
}

void DiceManager::addCoins(const std::string& objToSpawn, eng::vec3 SpawnPos, int index) {
    startRoutine(giveCoin(objToSpawn, SpawnPos, index));
}

// The arguments are taken by value because the routine goes on after addCoins has returned, when a
// reference to the caller's string could be dangling. index is the number of coins, so zero or
// less gives none.
eng::Routine DiceManager::giveCoin(std::string objToSpawn, eng::vec3 SpawnPos, int index) {
    for (int k = 0; k < index; ++k) {
        if (scene().hasTemplate(objToSpawn)) {
            eng::GameObject& model = scene().instantiate(objToSpawn);
            model.transform().setPosition(SpawnPos);
            if (CoinObj* coinObj = model.getComponent<CoinObj>()) {
                coinObj->target = randomPos(SpawnPos);
                // With index 3 the coins have k 0, 1 and 2, and the one with k 2 is marked as
                // last.
                coinObj->isLast = k == index - 1;
            }
        }
        co_await eng::seconds(kCoinInterval);
    }
}

// Scatters within a square around pos and always puts the target at height 0, whatever the height
// of pos.
eng::vec3 DiceManager::randomPos(eng::vec3 pos) {
    eng::Random& r = random();
    const float x = r.range(pos.x - kCoinScatter, pos.x + kCoinScatter);
    const float z = r.range(pos.z - kCoinScatter, pos.z + kCoinScatter);
    return {x, 0.0f, z};
}

// The shop.

void DiceManager::LoadStoreMenu() {
    // The rescued pets' dice are not the shop's to rebuild: they follow the
    // owned dice again, or a visit to the shop would leave the pets out of
    // every roll until the next start.
    std::vector<std::string> petDice;
    // A die that is not in AllDice is taken for a pet's, so every die the shop sells has to be
    // listed there.
    for (const std::string& die : totalDice) {
        if (std::find(AllDice.begin(), AllDice.end(), die) == AllDice.end()) petDice.push_back(die);
    }
    totalDice.clear();
    // The stored number is the index of the last owned die, not a count: 0 means one die and 2
    // means three.
    const int b = loadSavedInt(scene(), kTotalDiceKey, 0, 0,
                               std::max(0, static_cast<int>(AllDice.size()) - 1));
    AddDiceCoin = loadSavedCount(scene(), kBuyDiceKey, AddDiceCoin);

    const bool affordable = coinsInStock() >= AddDiceCoin;
    if (eng::Button* btn = AddDiceBtn.get()) btn->setInteractable(affordable);
    // Index 3 means four owned dice, the most AddDice will sell, so the button gives way to the
    // word MAX.
    if (b == 3) {
        if (eng::Image* img = AddDiceImg.get()) img->setEnabled(false);
        if (eng::Button* btn = AddDiceBtn.get()) btn->setEnabled(false);
        if (eng::Text* txt = AddDiceTxt.get()) {
            txt->setText("MAX");
            if (!affordable) setAlpha(*txt, 0.5f);
        }
    } else if (eng::Text* txt = AddDiceTxt.get()) {
        txt->setText(std::to_string(AddDiceCoin));
        setAlpha(*txt, affordable ? 1.0f : 0.5f);
    }

    // The first die is always owned, whatever the saved count says.
    if (!AllDice.empty()) {
        // Also keeps the loop below inside AllDice when fewer dice are configured than were
        // stored.
        const int last = std::clamp(b, 0, static_cast<int>(AllDice.size()) - 1);
        for (int i = 0; i <= last; ++i) totalDice.push_back(AllDice[static_cast<size_t>(i)]);
    }

    // A tab per owned die; the pets' dice have none.
    for (size_t i = 0; i < DiceUpg.size() && i < totalDice.size(); ++i)
        show(DiceUpg[i].SwitchObj, true);
    // Added only after the tabs are shown, because that loop takes the size of totalDice as the
    // number of owned dice.
    totalDice.insert(totalDice.end(), petDice.begin(), petDice.end());
    loadData();
}

// Refreshes the selected kind's faces: picture, price and whether the button can be pressed. A
// switchNum outside the list leaves the menu as it is.
void DiceManager::loadData() {
    if (switchNum < 0 || switchNum >= static_cast<int>(DiceUpg.size())) return;
    DiceUps& kind = DiceUpg[static_cast<size_t>(switchNum)];
    const int coins = coinsInStock();
    const int pictures = static_cast<int>(numberImg.size());
    for (size_t i = 0; i < kind.diceProperty.size(); ++i) {
        DiceUpProperty& face = kind.diceProperty[i];
        loadFace(kind, i);
        if (eng::Image* bg = face.DiceBg.get();
            bg && face.num >= 0 && face.num < static_cast<int>(numberImg.size())) {
            bg->sprite = numberImg[static_cast<size_t>(face.num)];
        }
        eng::Text* costTxt = face.costTxt.get();
        if (costTxt) costTxt->setText(std::to_string(face.cost));
        eng::Button* button = face.button.get();
        // With ten pictures, level 9 is the last: 9 + 1 reaches 10. With no pictures this limit
        // does not apply.
        if (pictures > 0 && face.num + 1 >= pictures) {
            if (button) {
                if (eng::Image* img = button->gameObject().getComponent<eng::Image>())
                    img->setEnabled(false);
                button->setInteractable(false);
            }
            if (costTxt) costTxt->setText("MAX");
            // Skips the price check below, which would make the button pressable again for a
            // player with enough coins.
            continue;
        }
        const bool affordable = coins >= face.cost;
        if (button) button->setInteractable(affordable);
        if (costTxt) setAlpha(*costTxt, affordable ? 1.0f : 0.5f);
    }
}

// Walks all kinds so that the old tab is put back while the new one is raised. A number that
// matches no kind hides every panel and leaves switchNum unchanged.
void DiceManager::SwitchDice(int diceNo) {
    for (size_t i = 0; i < DiceUpg.size(); ++i) {
        DiceUps& kind = DiceUpg[i];
        if (static_cast<int>(i) == diceNo) {
            show(kind.showObj, true);
            if (eng::Image* bg = kind.switchBg.get()) bg->sprite = High;
            // Set before loadData, which reads it to know which kind to show.
            switchNum = diceNo;
            loadData();
        } else {
            show(kind.showObj, false);
            if (eng::Image* bg = kind.switchBg.get()) bg->sprite = norm;
        }
    }
}

// Raises one face of the selected kind by a level, if it is below the top and the coins suffice.
void DiceManager::UpgradeSide(int SideIndex) {
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    if (kv.getInt(kDiceShopHandKey, 0) == 0) kv.setInt(kDiceShopHandKey, 1);
    Supplies* coins = coinStock();
    if (coins && switchNum >= 0 && switchNum < static_cast<int>(DiceUpg.size())) {
        DiceUps& kind = DiceUpg[static_cast<size_t>(switchNum)];
        if (SideIndex >= 0 && SideIndex < static_cast<int>(kind.diceProperty.size())) {
            DiceUpProperty& face = kind.diceProperty[static_cast<size_t>(SideIndex)];
            // The top picture is the last level: a face there takes no more
            // coins, even from a call that skips the greyed-out button.
            const bool atTop =
                !numberImg.empty() && face.num + 1 >= static_cast<int>(numberImg.size());
            if (!atTop && coins->TotalItems >= face.cost) {
                // The old price is charged before it goes up: a face costing 50 takes 50 coins and
                // asks 60 next time.
                addToSupply(scene(), *coins, -face.cost);
                face.num += 1;
                kv.setInt(faceKey(kind.type, SideIndex, "Num"), face.num);
                face.cost = addCount(face.cost, 10);
                kv.setInt(faceKey(kind.type, SideIndex, "Cost"), face.cost);
                // Comes after both values are stored, because it loads the faces from the store
                // again. It also updates the other buttons, which may have become too dear.
                LoadStoreMenu();
            }
        }
    }
    tellObjectives(*this, DiceMoment::FaceRaised);
}

void DiceManager::AddDice() {
    Supplies* coins = coinStock();
    if (!coins || coins->TotalItems < AddDiceCoin) return;
    // The next die is the one after those owned. The dice of rescued pets
    // follow the owned ones in the list and are not counted.
    int index = 0;
    // Counts the leading dice that match AllDice. With two owned dice and one pet's die it stops
    // at 2, which is the index of the next die to buy.
    while (index < static_cast<int>(totalDice.size()) && index < static_cast<int>(AllDice.size()) &&
           totalDice[static_cast<size_t>(index)] == AllDice[static_cast<size_t>(index)])
        ++index;
    // Indices 0 to 3 are allowed, so at most four dice can be owned, or fewer if AllDice is
    // shorter.
    if (index > 3 || index >= static_cast<int>(AllDice.size())) return;
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // This may land behind a pet's die; LoadStoreMenu at the end restores the order, with owned
    // dice first.
    totalDice.push_back(AllDice[static_cast<size_t>(index)]);
    // Stores the new die's index, which LoadStoreMenu reads back as the last owned one; without it
    // the rebuild would drop the die again.
    kv.setInt(kTotalDiceKey, index);
    // Charged at the current price, which rises afterwards: a die bought for 200 makes the next
    // one 300.
    addToSupply(scene(), *coins, -AddDiceCoin);
    AddDiceCoin += 100;
    kv.setInt(kBuyDiceKey, AddDiceCoin);
    if (eng::Text* txt = AddDiceTxt.get()) txt->setText(std::to_string(AddDiceCoin));
    if (static_cast<int>(AllDice.size()) == index + 1) {
        if (eng::Image* img = AddDiceImg.get()) img->setEnabled(false);
        if (eng::Button* btn = AddDiceBtn.get()) btn->setEnabled(false);
        if (eng::Text* txt = AddDiceTxt.get()) txt->setText("MAX");
    }
    if (index < static_cast<int>(DiceUpg.size()))
        show(DiceUpg[static_cast<size_t>(index)].SwitchObj, true);
    // Runs last, since it takes the die index and the price from the store and checks them against
    // the coins that are left.
    LoadStoreMenu();
}

}  // namespace game
