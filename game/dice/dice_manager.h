#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/view/mesh.h"
#include "game/dice/dice_ups.h"

namespace eng {
class Animation;
class Animator;
class Button;
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace eng

namespace game {

class DiceDrop;
class DiceUnlock;
class ShowCalculation;
class Tree;

// The board's dice: answers the dice button, throws every owned die, brings the
// button back after a move, shows the idle hand, does the per-roll upkeep and
// launches coin flights. Also holds the dice shop's data.
class DiceManager : public eng::Component {
public:
    static DiceManager* Instance;

    int DiceTap = 0;
    std::vector<eng::Ref<DiceDrop>> dropDiceList;
    eng::Ref<eng::GameObject> hand_Shop;
    std::shared_ptr<const eng::Sprite> norm, High;
    std::vector<DiceUps> DiceUpg;
    std::vector<std::shared_ptr<const eng::Sprite>> numberImg;
    std::vector<eng::MeshPtr> numberMesh;
    int AddDiceCoin = 100;
    eng::Ref<eng::Text> AddDiceTxt;
    eng::Ref<eng::Button> AddDiceBtn;
    eng::Ref<eng::Image> AddDiceImg;
    std::vector<std::string> AllDice;    // die templates in the order they are bought
    std::vector<eng::Ref<Tree>> tempTrees;
    eng::Ref<DiceUnlock> UiDiceUnlock;
    eng::Ref<eng::Text> ShowMovesText;
    eng::Ref<ShowCalculation> showCal;
    eng::Ref<eng::Animation> countTextAnim;
    eng::Ref<eng::GameObject> tapHandObj;
    std::string diceParUI;               // template: burst on the dice button
    std::string coin;                    // template: a coin pickup
    std::vector<std::string> totalDice;  // dice thrown at each roll
    int checkDice = 0;
    eng::Ref<eng::GameObject> StoreMenu;
    std::vector<eng::Ref<eng::Animator>> anim;
    eng::Ref<eng::GameObject> diceCanvaObj;
    bool isTap = false;
    eng::Ref<eng::GameObject> spawnPos;
    int timer = 0;
    int switchNum = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void OnTap();
    void ResetDice();
    void addCoins(const std::string& objToSpawn, eng::vec3 SpawnPos, int index);
    eng::Routine giveCoin(std::string objToSpawn, eng::vec3 SpawnPos, int index);
    eng::vec3 randomPos(eng::vec3 pos);

    // The shop.
    void AddDice();
    void SwitchDice(int diceNo);
    void UpgradeSide(int SideIndex);
    void LoadStoreMenu();
    void loadData();

    static constexpr const char* kDicePressKey = "DicePress";
    static constexpr const char* kTotalDiceKey = "TotalDice";
    static constexpr const char* kBuyDiceKey = "BuyDice";
    static constexpr const char* kDiceShopHandKey = "DiceShopHand";

    // Dice are stacked this far apart above `spawnPos` when they are thrown.
    static constexpr float kDiceSpacing = 3.5f;
    // Whole seconds without a tap before the idle hand shows.
    static constexpr int kHandDelay = 5;
    // The idle hand is only shown while at most this many objective steps are done.
    static constexpr int kHandLastStep = 7;
    static constexpr float kCoinInterval = 0.05f;
    static constexpr float kCoinScatter = 8.0f;

    // The saved key of one face's level or price: "Red_Side_0_Num", "Blue_Side_3_Cost".
    static std::string faceKey(DiceType type, int face, const char* what);

    // The highest face level when the shop has no number pictures to bound it.
    static constexpr int kMaxFaceLevel = 98;

  private:
    // One face's saved level and price, brought into the shop's range.
    void loadFace(DiceUps& kind, size_t index);
    eng::Routine handTimer();
    void startHandTimer();
    void stopHandTimer();
    void spawnTapBurst();
    void setAnimators(bool on);
    eng::RoutineId handTimer_ = 0;
};

}  // namespace game
