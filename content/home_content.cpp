// The home cover, shown over the board until play starts.

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/shell_screens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "game/shell/home_canvas.h"

namespace content {

// Builds the cover on its own screen canvas, parents the title, a die picture and the level label
// to it, and hands label and cover to the HomeCanvas component as pointers, so its code can reach
// them without searching the scene.
game::HomeCanvas& buildHome(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& home = screenCanvas(s, "HomeCanvas", 30);
    game::HomeCanvas& canvas = home.addComponent<game::HomeCanvas>();
    GameObject& cover = fullScreen(s, "Cover", home);
    cover.addComponent<eng::Image>().setColor({0.22f, 0.60f, 0.86f, 1.0f});
    uiLabel(s, "Title", cover, {0.5f, 0.5f}, {0.0f, 330.0f}, {1000.0f, 200.0f}, "Stepstone", 150.0f,
            palette::kWhite);
    // Leaving the die out of raycasts lets a press on it reach the cover behind.
    uiElement(s, "Die", cover, {0.5f, 0.5f}, {0.0f, 20.0f}, {260.0f, 260.0f})
        .addComponent<eng::Image>(sprites.diceFace(5))
        .raycastTarget = false;
    canvas.levelTxt = &uiLabel(s, "Level", cover, {0.5f, 0.5f}, {0.0f, -260.0f}, {800.0f, 140.0f},
                               "Level 01", 96.0f, palette::kMenuGold);
    // Holds the whole cover object, and with it the title, die and level label parented to it.
    canvas.blockingImg = &cover;
    return canvas;
}

}  // namespace content
