#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/view/material.h"
#include "game/board/find_path.h"
#include "game/board/highlight_palette.h"
#include "game/board/path_search.h"
#include "game/board/rows_and_col.h"
#include "game/board/supplies.h"
#include "game/board/turn.h"

namespace eng {
class CameraOffset;
class GameObject;
class MeshRenderer;
class RectTransform;
class Transform;
class VirtualCamera;
}  // namespace eng

namespace game {

class CameraMovement;
class Chest;
class EnemyBehaviour;
class Follower;
class Node;
class ProduceShop;
class TownHall;
class Tree;
class TutorialManager;
class UnlockArea;
class WeaponSmith;

// The board's one shared instance: it ties the tiles, the player, the stock and
// the buildings together, starts the board up, counts the minutes played and
// handles the player's defeat.
class GameManager : public eng::Component {
public:
    static GameManager* Instance;

    // The board's walker, or none when there is no board (the shell's scenes,
    // or a board whose player was not set up).
    static Follower* walker();

    std::string UiResObj;                     // template: flying HUD icon
    eng::Ref<eng::RectTransform> persistCanva;
    std::vector<eng::Ref<Chest>> chests;
    std::string chestGO;                      // template: the defeat chest
    std::vector<eng::Ref<Tree>> regenTrees;
    std::string shopVfx, landVfx;
    eng::Ref<CameraMovement> camMoveScript;
    std::vector<std::string> TotalPet;
    eng::Ref<TownHall> townHall;
    eng::Ref<WeaponSmith> weaponSmith;
    eng::Ref<TutorialManager> tutManager;
    std::vector<eng::Ref<EnemyBehaviour>> Enemies;
    std::vector<eng::Ref<ProduceShop>> produceShops;
    std::vector<eng::Ref<UnlockArea>> Areas;
    int indexArea = 0;
    std::vector<Supplies> MainResource;
    std::string sparkVfx, smokeVfx;
    eng::Ref<eng::CameraOffset> zoomOutCam;
    eng::Ref<eng::VirtualCamera> menuCam;
    std::string ripplePar, leafPar;
    std::vector<eng::Ref<Node>> nodes;
    FindPath path;
    eng::Ref<Node> PSnode;
    eng::Ref<Follower> playerScript;
    eng::MaterialPtr greenLight, yellow, red;
    eng::MaterialPtr refusedMat;  // a tile's flash when a tap on it is out of reach
    std::vector<HighlightPalette> highlightPalettes;
    HighlightPalette highlights;  // the palette in use
    HighlightPulse highlightPulse;
    std::vector<RowsAndCol> Row_Col;
    int stepsTomove = 0;
    // Where the turn stands; the parts of the game tell it and ask it.
    Turn turn{*this};
    // The board's record of the throw and of the player's tile, told by the
    // dice and by the walker.
    void addToThrow(int steps) { stepsTomove += steps; }
    void clearThrow() { stepsTomove = 0; }
    void playerStandsOn(Node* tile);
    float _timeMinute = 0.0f;
    int minutePlayed = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationQuit() override;

    void AddCubeData();
    void findConnection();
    // Shows the next area site in `Areas`, if any is left (for scene controls).
    void UnlockNewArea();
    void OnPlayerDie();
    // A shop's panel is up (market, dice shop, weapon smith, town hall): the
    // player is choosing in it, and the enemies wait for it to close.
    static bool shopPanelOpen();

    // Stock and HUD.
    Supplies* AssginResource(Item item);
    void CheckMainResource();
    void AddResBt(int num);
    void ShowUiElement(int totalAmount, Item type);
    void ResourceStartPos(eng::RectTransform& rect, eng::GameObject& showTarget);
    eng::Routine removeItems(eng::vec3 SpawnPos);
    eng::vec3 randomPos(eng::vec3 pos);

    // Paths.
    FindPath GetShortestPath(Node* start, const Node* end);
    void ShortestPath(Node* Start, const Node* End, std::vector<eng::Ref<Node>>& waypoints);
    void resetNode();
    void changeColor(const eng::MaterialPtr& showMat, eng::MeshRenderer* MR);
    // Gives the highlight materials the colours of the palette of that name;
    // false, and nothing changes, when there is none.
    bool useHighlightPalette(const std::string& name);
    // Every tile back to its resting look and none clickable: how a turn ends,
    // however it ends.
    void restHighlights();
    void changeCameraFov();

    // Objectives: reached by name from all over the game.
    void StepComplete(const std::string& name, float nextStepTime);
    void ChangeQuote(const std::string& StepName, const std::string& changeQuote, bool isBar);

    // Workshops produce once per dice roll.
    void IncreaseUnitsByStep();

    // The chests on the board, as the saved progress keeps them; a chest is
    // saved in the frame its goods leave the stock and dropped from the save
    // in the frame they come back.
    void saveChests();
    void loadChests();

    // Keys of the saved progress that this component owns.
    static constexpr const char* kMinutePlayedKey = "MinutePlayed";
    // "row,col:Kind=n,Kind=n;..." one entry per chest on the board.
    static constexpr const char* kChestsKey = "Chests";

  private:
    // Saved chest entries that could not be read: kept as they are.
    std::vector<std::string> unreadChests_;

    // The tile graph as the search reads it, kept between searches and built
    // again when a tile comes or goes, moves, or has its links rewritten.
    struct PathCache {
        bool built = false;
        std::vector<Node*> listed;  // nodes[i] as it was, null for a tile gone
        std::vector<Node*> live;    // the tiles in registration order, once each
        std::vector<size_t> linkCounts;
        std::vector<uint64_t> linkVersions;
        std::vector<uint64_t> poses;
        std::unordered_map<const Node*, int> indexOf;
        PathGraph graph;
    };
    PathCache pathCache_;
    bool pathCacheCurrent() const;
    void buildPathCache();
};

// Through the shared instance, for the buildings' menus; while there is no
// game manager they do nothing or give none.
// The coin record, entry 0 of the stock.
Supplies* coinStock();
// The close-up view the menus are seen through.
void showMenuCam(bool on);
// The objective panel, which a menu puts away while it is up.
void showObjectivePanel(bool on);

}  // namespace game
