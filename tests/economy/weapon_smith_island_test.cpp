// The weapon smith as the island builds it: on its building and tile, with
// the weapon records from the island data and a menu whose buttons shop.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/economy/weapon_smith.h"
#include "tests/testing/headless.h"

namespace {

// Both tests read this one file: the first through the loader, the second as raw JSON that it can
// spoil before parsing.
const std::string kIsland = std::string(STEPSTONE_CONTENT_DIR) + "/island.json";

// Returns the first button under root whose object has this name, or null when none has, so a
// caller must check the result before using it.
eng::Button* buttonUnder(eng::GameObject& root, const std::string& name) {
    for (eng::Button* b : root.getComponentsInChildren<eng::Button>(true)) {
        if (b->gameObject().name() == name) return b;
    }
    return nullptr;
}

TEST(IslandSmith, StandsOnItsTileWithTheRecordsOfTheIslandData) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    testing_support::Headless h;
    h.load(content::islandScene(data));
    h.advance(1.2);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    game::WeaponSmith* smith = gm->weaponSmith.get();
    ASSERT_NE(smith, nullptr);
    EXPECT_EQ(smith->gameObject().name(), "WeaponSmith") << "the shop is on its building";
    EXPECT_TRUE(smith->enabled());
    // The scene may hold more than one smith component, so the enabled ones are counted rather
    // than the components.
    int live = 0;
    for (game::WeaponSmith* s : h.scene.findObjectsOfType<game::WeaponSmith>()) {
        if (s->enabled()) ++live;
    }
    EXPECT_EQ(live, 1) << "only one smith is live";

    // The sizes must match before the loop, because one index walks both lists and row i is
    // compared with record i.
    ASSERT_EQ(smith->weaponsStat.size(), data.weapons.size());
    for (size_t i = 0; i < data.weapons.size(); ++i) {
        const game::WeaponStats& w = smith->weaponsStat[i];
        const content::WeaponData& plan = data.weapons[i];
        SCOPED_TRACE(std::string(game::weaponNameOf(plan.type)));
        EXPECT_EQ(w.type, plan.type);
        EXPECT_EQ(w.cost, plan.cost);
        EXPECT_EQ(w.costInc, plan.costInc);
        EXPECT_EQ(w.incVal, plan.incVal);
        EXPECT_EQ(w.boughtVal, plan.bought);
        EXPECT_EQ(w.stepName, plan.stepName);
        EXPECT_TRUE(w.weaponObj && w.button && w.costText && w.currDamage && w.TobeDamage &&
                    w.mainImg && w.unlockObj && w.upgradeObj)
            << "every part of the row is wired";
        EXPECT_EQ(w.costText->text(), std::to_string(plan.cost));
    }

    // Stays null if the data places no weapon smith. With several, the last one would be kept.
    const content::Placement* place = nullptr;
    for (const content::Placement& p : data.buildings) {
        if (p.kind == "weaponSmith") place = &p;
    }
    ASSERT_NE(place, nullptr);
    // The placement gives a row and a column, looked up in that order. at() throws on a position
    // outside the board instead of reading past it.
    game::Node& tile = *gm->Row_Col.at(static_cast<size_t>(place->at.row))
                            .rows.at(static_cast<size_t>(place->at.col))
                            .get();
    EXPECT_EQ(smith->currArea.get(), &tile);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(tile.Tpoint.get(), smith->Tpoint.get());

    // The pickaxe row's button buys it; the close button puts the menu away.
    eng::GameObject& menu = *smith->UpgradePopUp;
    // The menu is opened by hand, so that the last check can only pass if the close button put it
    // away.
    menu.setActive(true);
    game::setSupplyCount(h.scene, gm->MainResource[0], 1000);
    size_t pick = 0;
    while (smith->weaponsStat[pick].type != game::WeaponName::PickAxe) ++pick;
    // Copied before the press, since a purchase raises the cost held in the row.
    const int price = smith->weaponsStat[pick].cost;
    // Firing the button's own event, not calling the smith, proves that the button is wired to the
    // right row.
    smith->weaponsStat[pick].button->onClick.invoke();
    EXPECT_EQ(gm->MainResource[0].TotalItems, 1000 - price);
    EXPECT_EQ(smith->weaponsStat[pick].boughtVal, 1);
    EXPECT_TRUE(smith->weaponsStat[pick].weaponObj->activeSelf()) << "in the player's hand";
    eng::Button* close = buttonUnder(menu, "Close");
    ASSERT_NE(close, nullptr);
    close->onClick.invoke();
    EXPECT_FALSE(menu.activeSelf());
}

TEST(IslandSmith, BadWeaponStepsAreRejectedWithTheirPath) {
    std::ifstream in(kIsland);
    const nlohmann::json island = nlohmann::json::parse(in);
    struct Case {
        const char* field;
        nlohmann::json value;
        const char* expected;
    };
    // The index 1 in each expected path is the weapon altered below. The first case is a number
    // out of range, the second a value of the wrong type.
    const Case cases[] = {
        {"incVal", -1, "weapons[1].incVal: is -1, expected 0 to 1000"},
        {"costInc", "ten", "weapons[1].costInc: expected a whole number"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so the bad value of one does not reach the next.
        nlohmann::json doc = island;
        doc["weapons"][1][c.field] = c.value;
        // Stays empty if parsing throws nothing, and the search below then fails the case.
        std::string fault;
        try {
            content::parseIsland(doc, "island.json");
        } catch (const content::ContentError& e) {
            fault = e.what();
        }
        EXPECT_NE(fault.find(c.expected), std::string::npos) << c.field << ": " << fault;
    }
}

}  // namespace
