// The dice: the four die templates, the walls that keep thrown dice on land,
// the dice panel with its button, the idle hand, the moves counter, the sum
// display, the tap burst, the landing dust and the coin pickup.

#include <algorithm>
#include <cmath>
#include <string>

#include "content/dice_content.h"
#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/game_manager.h"
#include "game/dice/dice_child.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_settle.h"
#include "game/dice/dice_spawn_point.h"
#include "game/dice/dice_tap_burst.h"
#include "game/dice/show_calculation.h"
#include "game/economy/coin_obj.h"

namespace content {

namespace {

// How the dice are thrown. Every die spins hard as it leaves the hand and
// tumbles through the air, slowed a little by its flight drag. The manager
// stacks the dice 3.5 apart, so each kind has its own throw: the higher ones
// are thrown down harder, so that all of them come down at about the same
// time, a little over half a second after the tap, leaving a second to bounce
// and roll to a stop before they are read; and each has its own push along
// the board so that they come down clear of each other: the first in place,
// the second behind it, the third ahead, the fourth behind the second. Once
// down, the ground's pull and the tipping of a leaning die are DiceSettle's.
constexpr float kDieMass = 1.0f;
constexpr float kSpin = 75.0f;  // about 12 rad/s at the throw
constexpr float kFlightAngularDrag = 1.5f;
constexpr eng::PhysicMaterial kDieSurface{0.43f, 0.0f};

float downThrow(game::DiceType type) {
    switch (type) {
        case game::DiceType::Red:
            return 80.0f;  // a toss up from just above the ground
        case game::DiceType::Blue:
            return -238.0f;
        case game::DiceType::Violet:
            return -555.0f;
        case game::DiceType::Orange:
            return -875.0f;
    }
    return 0.0f;
}

float forwardPush(game::DiceType type) {
    switch (type) {
        case game::DiceType::Red:
            return -15.0f;
        case game::DiceType::Blue:
            return -270.0f;
        case game::DiceType::Violet:
            return 270.0f;
        case game::DiceType::Orange:
            return -540.0f;
    }
    return 0.0f;
}

// Where these throws come to rest around the throw point (along the board's
// z axis and to either side), which the throw point keeps over land.
constexpr float kLandingBack = 9.0f;
constexpr float kLandingAhead = 6.0f;
constexpr float kLandingHalfWidth = 1.2f;

// The invisible walls along the shore.
constexpr float kBorderHeight = 24.0f;
// Above the tiles' triggers; a lying die is taller than the opening below.
constexpr float kBorderBase = 0.6f;
constexpr float kBorderThickness = 0.1f;  // a tile gap is 0.18

// Face markers and pip faces: marker k sits under the face that shows k when
// the die has its local axis up. Opposite faces add up to seven.
struct FaceSpot {
    const char* marker;
    vec3 normal;
};
constexpr FaceSpot kFaces[6] = {
    {"1", {0, 1, 0}},  {"2", {0, 0, 1}},  {"3", {1, 0, 0}},
    {"4", {-1, 0, 0}}, {"5", {0, 0, -1}}, {"6", {0, -1, 0}},
};

// Seven-segment strokes of a digit: a, b, c, d, e, f, g.
constexpr bool kSegments[10][7] = {
    {1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1},
    {0, 1, 1, 0, 0, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 1, 1},
};

void addDigit(eng::ModelBuilder& m, int digit, vec2 at, float h, float depth) {
    const float w = h * 0.55f, t = h * 0.14f;
    const float hx = w * 0.5f, hy = h * 0.5f;
    const vec3 across{w, t, depth}, down{t, hy, depth};
    const struct {
        vec2 p;
        vec3 s;
    } strokes[7] = {
        {{0, hy}, across},  {{hx, hy * 0.5f}, down},   {{hx, -hy * 0.5f}, down},
        {{0, -hy}, across}, {{-hx, -hy * 0.5f}, down}, {{-hx, hy * 0.5f}, down},
        {{0, 0}, across},
    };
    for (int k = 0; k < 7; ++k) {
        if (!kSegments[digit][k]) continue;
        m.add(eng::makeBox(strokes[k].s),
              {.position = {at.x + strokes[k].p.x, at.y + strokes[k].p.y, 0.0f}}, palette::kWhite);
    }
}

}  // namespace

eng::MeshPtr dieFaceMark(int level, float size) {
    static const int kLayouts[9][9] = {
        {0, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 0, 1, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 1, 1, 0, 1},
        {1, 0, 1, 1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    const int value = std::max(level, 0) + 1;
    eng::ModelBuilder m("face-" + std::to_string(value));
    if (value <= 9) {
        const float step = size * 0.26f;
        for (int i = 0; i < 9; ++i) {
            if (!kLayouts[value - 1][i]) continue;
            const float x = (static_cast<float>(i % 3) - 1.0f) * step;
            const float y = (1.0f - static_cast<float>(i / 3)) * step;
            m.add(eng::makeCylinder(size * 0.085f, size * 0.05f, 8),
                  {.position = {x, y, 0}, .eulerDegrees = {90, 0, 0}}, palette::kWhite);
        }
        return m.share();
    }
    const std::string digits = std::to_string(value);
    const float h = size * (digits.size() > 1 ? 0.42f : 0.55f);
    const float pitch = h * 0.75f;
    const float first = -pitch * 0.5f * static_cast<float>(digits.size() - 1);
    for (size_t i = 0; i < digits.size(); ++i) {
        addDigit(m, digits[i] - '0', {first + pitch * static_cast<float>(i), 0.0f}, h,
                 size * 0.05f);
    }
    return m.share();
}

namespace {

void registerDieTemplate(IslandContext& ctx, const DiceData& kind, const eng::MaterialPtr& mat,
                         const std::vector<eng::MeshPtr>& marks) {
    const game::DiceType type = kind.type;
    const eng::MeshPtr body = dieBody(kDieSize, palette::dieColour(type));
    const std::vector<int> levels = kind.faceLevels;
    ctx.scene.addTemplate(dieTemplateName(type), [=](eng::Scene& s) -> GameObject& {
        GameObject& root = s.createObject(dieTemplateName(type));
        root.setLayer(Layer::Dice);
        // Any face up, any heading.
        static const vec3 kFaceUp[6] = {{0, 0, 0},   {90, 0, 0}, {-90, 0, 0},
                                        {180, 0, 0}, {0, 0, 90}, {0, 0, -90}};
        eng::Random& r = s.random();
        const eng::quat face = eng::fromEuler(kFaceUp[r.range(0, 6)]);
        const eng::quat heading = eng::fromEuler({0.0f, r.range(0.0f, 360.0f), 0.0f});
        root.transform().setRotation(heading * face);
        root.addComponent<eng::MeshFilter>(body);
        root.addComponent<eng::MeshRenderer>(mat);
        eng::Rigidbody& rb = root.addComponent<eng::Rigidbody>();
        rb.setMass(kDieMass);
        rb.setKinematic(true);  // still until it is thrown, so a die on show stays put
        game::DiceDrop& drop = root.addComponent<game::DiceDrop>();
        drop.type = type;
        drop.zForce = forwardPush(type);
        drop.yForce = downThrow(type);
        drop.rotForce = kSpin;
        drop.rb = &rb;
        drop.assignLayerObj.push_back(&root);

        GameObject& landing = s.createObject("Landing", &root);
        landing.setLayer(Layer::Dice);
        auto& box = landing.addComponent<eng::BoxCollider>(vec3(kDieSize));
        box.setMaterial(kDieSurface);
        rb.setAngularDrag(kFlightAngularDrag);
        game::DiceChild& part = landing.addComponent<game::DiceChild>();
        part.rb = &rb;
        game::DiceSettle& settle = root.addComponent<game::DiceSettle>();
        settle.rb = &rb;
        settle.landing = &part;

        GameObject& reading = s.createObject("ReadPoint", &root);
        drop.childDice = &reading;

        const float half = kDieSize * 0.5f;
        for (int i = 0; i < 6; ++i) {
            const FaceSpot& f = kFaces[i];
            // A thin plate just inside the face: the first thing a ray from
            // the centre meets on its way out through that face.
            GameObject& marker = s.createObject(f.marker, &root);
            marker.setLayer(Layer::Dice);
            marker.transform().setLocalPosition(f.normal * (half - 0.15f));
            const vec3 across =
                vec3(kDieSize * 0.9f) - glm::abs(f.normal) * (kDieSize * 0.9f - 0.06f);
            marker.addComponent<eng::BoxCollider>(across).setTrigger(true);

            GameObject& side = s.createObject(std::string("Side") + f.marker, &root);
            side.setLayer(Layer::Dice);
            side.transform().setLocalPosition(f.normal * half);
            const vec3 up = std::abs(f.normal.y) > 0.5f ? eng::kForward : eng::kUp;
            side.transform().setLocalRotation(eng::lookRotation(f.normal, up));
            const int level =
                std::clamp(levels[static_cast<size_t>(i)], 0, static_cast<int>(marks.size()) - 1);
            auto& mf = side.addComponent<eng::MeshFilter>(marks[static_cast<size_t>(level)]);
            side.addComponent<eng::MeshRenderer>(mat).castsShadow = false;
            drop.MeshFilterSide.push_back(&mf);
            drop.assignLayerObj.push_back(&side);
        }
        return root;
    });
}

// Tall invisible walls along every edge between land and water, so that a die
// thrown near the shore bounces back onto the tiles. One wall per straight run
// of shore; thin, in the middle of the gap at the tile's edge and above the
// tiles' triggers, which would otherwise report them every physics step.
void buildBorders(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    GameObject& root = s.createObject("DiceBorders");
    auto land = [&](int r, int c) {
        return r >= 0 && c >= 0 && r < d.rows && c < d.cols && d.square({r, c}).land;
    };
    // A wall runs from the edge of tile `first` to the edge of tile `last`,
    // on their `normal` side.
    auto wall = [&](GridPos first, GridPos last, vec3 normal) {
        const vec3 a = d.tileCentre(first), b = d.tileCentre(last);
        const vec3 across = glm::abs(normal);
        const vec3 along = vec3(1.0f, 0.0f, 1.0f) - across;
        const vec3 size = across * kBorderThickness + along * (glm::length(b - a) + d.pitch) +
                          vec3(0.0f, kBorderHeight, 0.0f);
        GameObject& o = s.createObject("Border", &root);
        o.setTag("border");
        o.setLayer(Layer::Dice);
        o.transform().setPosition((a + b) * 0.5f + normal * (d.pitch * 0.5f) +
                                  vec3(0.0f, kBorderBase + kBorderHeight * 0.5f, 0.0f));
        o.addComponent<eng::BoxCollider>(size);
    };
    // Every land square's four sides, merged into runs along the rows and
    // along the columns.
    const struct {
        int dr, dc;
        vec3 normal;
        bool alongRows;  // the run goes on in the next column (else the next row)
    } sides[4] = {{1, 0, {0, 0, 1}, true},
                  {-1, 0, {0, 0, -1}, true},
                  {0, 1, {1, 0, 0}, false},
                  {0, -1, {-1, 0, 0}, false}};
    for (const auto& side : sides) {
        const int lines = side.alongRows ? d.rows : d.cols;
        const int steps = side.alongRows ? d.cols : d.rows;
        for (int line = 0; line < lines; ++line) {
            int start = -1;
            for (int k = 0; k <= steps; ++k) {
                const int r = side.alongRows ? line : k, c = side.alongRows ? k : line;
                const bool shore = k < steps && land(r, c) && !land(r + side.dr, c + side.dc);
                if (shore && start < 0) start = k;
                if (!shore && start >= 0) {
                    const GridPos first =
                        side.alongRows ? GridPos{line, start} : GridPos{start, line};
                    const GridPos last =
                        side.alongRows ? GridPos{line, k - 1} : GridPos{k - 1, line};
                    wall(first, last, side.normal);
                    start = -1;
                }
            }
        }
    }
}

GameObject& uiNode(eng::Scene& s, const std::string& name, GameObject& parent, vec2 anchor,
                   vec2 pos, vec2 size) {
    GameObject& o = s.createObject(name, &parent);
    o.setLayer(Layer::UI);
    eng::RectTransform& r = o.addComponent<eng::RectTransform>();
    r.setAnchors(anchor, anchor, vec2(0.5f));
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
}

eng::Text& uiText(eng::Scene& s, const std::string& name, GameObject& parent, vec2 pos, vec2 size,
                  const std::string& words, float fontSize, vec4 colour) {
    GameObject& o = uiNode(s, name, parent, {0.5f, 0.5f}, pos, size);
    eng::Text& t = o.addComponent<eng::Text>(words);
    t.fontSize = fontSize;
    t.alignment = eng::TextAnchor::MiddleCenter;
    t.bold = true;
    t.wrap = false;
    t.raycastTarget = false;
    t.setColor(colour);
    return t;
}

// The pets' dice, registered with the pets under these names, in their
// colours; the sum display keeps a slot for each after the owned kinds.
struct PetSlot {
    const char* name;
    const char* die;
    vec4 colour;
};
constexpr PetSlot kPetSlots[] = {{"CatSlot", "die-cat", {1.00f, 0.62f, 0.76f, 1.0f}},
                                 {"DogSlot", "die-dog", {0.56f, 0.40f, 0.26f, 1.0f}}};

// A paw print: one pad and four toes, white on the slot.
void pawMark(eng::Scene& s, GameObject& slot, const eng::SpriteFactory& sprites) {
    struct Dot {
        vec2 at, size;
    };
    constexpr Dot kDots[] = {{{0.0f, -20.0f}, {66.0f, 56.0f}},
                             {{-44.0f, 16.0f}, {28.0f, 34.0f}},
                             {{-16.0f, 40.0f}, {28.0f, 34.0f}},
                             {{16.0f, 40.0f}, {28.0f, 34.0f}},
                             {{44.0f, 16.0f}, {28.0f, 34.0f}}};
    GameObject& paw = uiNode(s, "Paw", slot, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
    for (const Dot& d : kDots) {
        eng::Image& dot = uiNode(s, "Pad", paw, {0.5f, 0.5f}, d.at, d.size)
                              .addComponent<eng::Image>(sprites.circle());
        dot.setColor({1.0f, 1.0f, 1.0f, 0.92f});
        dot.raycastTarget = false;
    }
}

eng::AnimationClipPtr pulse(const std::string& name, float length, float grow) {
    return eng::ClipBuilder(name, length)
        .loop()
        .scale("", {{0.0f, vec3(1.0f)}, {length * 0.5f, vec3(grow)}, {length, vec3(1.0f)}})
        .build();
}

}  // namespace

void buildDice(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    game::GameManager& gm = *ctx.gm;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();

    game::DiceManager& dm = ctx.managers->addComponent<game::DiceManager>();
    dm.AddDiceCoin = d.addDiceCoin;

    // Face pictures for the shop and face marks for the dice; index = level.
    std::vector<eng::MeshPtr> marks;
    for (int level = 0; level < d.faceLevels; ++level) {
        marks.push_back(dieFaceMark(level, kDieSize));
        dm.numberImg.push_back(
            sprites.diceFace(std::min(level + 1, eng::SpriteFactory::kMaxDiceFace)));
    }
    dm.numberMesh = marks;

    auto diceMat = eng::makeMaterial("dice", vec4(1.0f));
    for (const DiceData& die : d.dice) {
        registerDieTemplate(ctx, die, diceMat, marks);
        dm.AllDice.push_back(dieTemplateName(die.type));
        game::DiceUps kind;
        kind.type = die.type;
        for (size_t f = 0; f < die.faceLevels.size(); ++f) {
            game::DiceUpProperty face;
            face.num = die.faceLevels[f];
            face.cost = die.faceCosts[f];
            kind.diceProperty.push_back(face);
        }
        dm.DiceUpg.push_back(kind);
    }
    buildBorders(ctx);

    // The throw point stays beside the player, in world axes.
    GameObject& spawn = s.createObject("DiceSpawn");
    if (ctx.player) {
        spawn.transform().setPosition(ctx.player->transform().position() + kDiceSpawnOffset);
        game::DiceSpawnPoint& follow = spawn.addComponent<game::DiceSpawnPoint>();
        follow.target = ctx.player;
        follow.offset = kDiceSpawnOffset;
        follow.landingBack = kLandingBack;
        follow.landingAhead = kLandingAhead;
        follow.landingHalfWidth = kLandingHalfWidth;
    }
    dm.spawnPos = &spawn;

    // Landing dust, low and wide.
    s.addTemplate("dice-dust", [](eng::Scene& sc) -> GameObject& {
        GameObject& o = sc.createObject("DiceDust");
        eng::ParticleSettings p;
        p.duration = 0.4f;
        p.bursts.push_back({0.0f, 12});
        p.shape = eng::ParticleShape::Cone;
        p.coneAngle = 80.0f;
        p.speed = {1.5f, 3.0f};
        p.lifetime = {0.35f, 0.7f};
        p.size = {0.5f, 0.9f};
        p.endSize = 1.8f;
        p.gravity = -0.03f;
        p.radius = 0.4f;
        p.colorOverLife = {{0.0f, vec4(0.96f, 0.93f, 0.86f, 0.85f)},
                           {1.0f, vec4(0.96f, 0.93f, 0.86f, 0.0f)}};
        o.addComponent<eng::ParticleEffect>(p);
        sc.destroy(o, 1.2f);
        return o;
    });
    gm.smokeVfx = "dice-dust";

    // The coin pickup of coin rewards.
    const eng::MeshPtr coinMesh = resourceUnit(static_cast<int>(game::Item::Coin));
    auto propsMat = eng::makeMaterial("coins", vec4(1.0f));
    s.addTemplate("coin-pickup", [coinMesh, propsMat](eng::Scene& sc) -> GameObject& {
        GameObject& o = sc.createObject("Coin");
        o.setLayer(Layer::Props);
        o.addComponent<eng::MeshFilter>(coinMesh);
        o.addComponent<eng::MeshRenderer>(propsMat);
        o.addComponent<game::CoinObj>();
        return o;
    });
    dm.coin = "coin-pickup";

    // The burst over the dice button at each tap.
    const eng::SpritePtr spark = sprites.circle();
    s.addTemplate("dice-tap-burst", [spark](eng::Scene& sc) -> GameObject& {
        GameObject& o = sc.createObject("DiceTapBurst");
        o.setLayer(Layer::UI);
        o.addComponent<eng::RectTransform>().sizeDelta = vec2(10.0f);
        o.addComponent<game::DiceTapBurst>().sprite = spark;
        return o;
    });
    dm.diceParUI = "dice-tap-burst";

    GameObject* screen = ctx.playScreen ? ctx.playScreen : ctx.hud;
    if (!screen) return;

    // The dice panel: the button at the bottom of the screen.
    GameObject& panel =
        uiNode(s, "DicePanel", *screen, {0.5f, 0.0f}, {0.0f, 250.0f}, {300.0f, 300.0f});
    dm.diceCanvaObj = &panel;
    GameObject& button =
        uiNode(s, "DiceButton", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {280.0f, 280.0f});
    eng::Image& plate = button.addComponent<eng::Image>(sprites.roundedRect());
    plate.type = eng::Image::Type::Sliced;
    plate.setColor({1.0f, 0.74f, 0.18f, 1.0f});
    eng::Button& tap = button.addComponent<eng::Button>();
    eng::Ref<game::DiceManager> dmRef(&dm);
    tap.onClick.add([dmRef] {
        if (game::DiceManager* m = dmRef.get()) m->OnTap();
    });
    GameObject& face = uiNode(s, "Face", button, {0.5f, 0.5f}, {0.0f, 22.0f}, {170.0f, 170.0f});
    face.addComponent<eng::Image>(sprites.diceFace(5)).raycastTarget = false;
    uiText(s, "Label", button, {0.0f, -100.0f}, {260.0f, 70.0f}, "ROLL", 54.0f, vec4(1.0f));
    auto beat =
        eng::ControllerBuilder("dice-button").state("Beat", pulse("beat", 1.2f, 1.07f)).build();
    dm.anim.push_back(&button.addComponent<eng::Animator>(beat));

    // The idle hand, pointing at the button from below right.
    GameObject& hand =
        uiNode(s, "TapHand", *screen, {0.5f, 0.0f}, {130.0f, 150.0f}, {170.0f, 170.0f});
    hand.addComponent<eng::Image>(sprites.hand()).raycastTarget = false;
    eng::Animation& handBeat = hand.addComponent<eng::Animation>();
    handBeat.addClip(pulse("press", 0.8f, 0.85f));
    handBeat.playAutomatically = true;
    hand.setActive(false);
    dm.tapHandObj = &hand;

    // The moves counter, where the button was: a dark plate under the number
    // keeps it readable over grass and water alike.
    GameObject& counter =
        uiNode(s, "MovesCounter", *screen, {0.5f, 0.0f}, {0.0f, 250.0f}, {280.0f, 270.0f});
    eng::Image& counterPlate = counter.addComponent<eng::Image>(sprites.roundedRect());
    counterPlate.type = eng::Image::Type::Sliced;
    counterPlate.setColor(palette::kShadeLight);
    counterPlate.raycastTarget = false;
    eng::Text& moves = counter.addComponent<eng::Text>("0");
    moves.fontSize = 150.0f;
    moves.alignment = eng::TextAnchor::MiddleCenter;
    moves.bold = true;
    moves.wrap = false;
    moves.raycastTarget = false;
    moves.setColor(vec4(1.0f));
    uiText(s, "Caption", counter, {0.0f, -100.0f}, {280.0f, 60.0f}, "MOVES", 44.0f,
           vec4(1.0f, 1.0f, 1.0f, 0.9f));
    eng::Animation& pop = counter.addComponent<eng::Animation>();
    pop.addClip(
        eng::ClipBuilder("pop", 0.3f).scale("", {{0.0f, vec3(1.5f)}, {0.3f, vec3(1.0f)}}).build());
    counter.setActive(false);
    dm.ShowMovesText = &moves;
    dm.countTextAnim = &pop;

    // The sum display: one slot per die that can be thrown, the owned kinds
    // in the order they are bought, then the cat's and the dog's. Each slot
    // belongs to its die, so a roll shows the slots of the dice in it; a
    // pet's die adds no steps, so its slot carries the pet's paw, not a number.
    GameObject& sum =
        uiNode(s, "SumDisplay", *screen, {0.5f, 0.0f}, {0.0f, 260.0f}, {1000.0f, 170.0f});
    eng::GridLayoutGroup& grid = sum.addComponent<eng::GridLayoutGroup>();
    grid.cellSize = {150.0f, 150.0f};
    grid.spacing = {40.0f, 0.0f};
    grid.constraint = eng::GridLayoutGroup::Constraint::FixedRowCount;
    grid.constraintCount = 1;
    grid.childAlignment = eng::TextAnchor::MiddleCenter;
    game::ShowCalculation& cal = sum.addComponent<game::ShowCalculation>();
    cal.layout = &grid;
    cal.speed = 5.0f;
    auto slotFor = [&](const std::string& name, const std::string& die,
                       vec4 colour) -> GameObject& {
        GameObject& slot = uiNode(s, name, sum, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
        eng::Image& back = slot.addComponent<eng::Image>(sprites.roundedRect());
        back.type = eng::Image::Type::Sliced;
        back.setColor(colour);
        back.raycastTarget = false;
        slot.setActive(false);
        cal.diceTxts.push_back(&slot);
        cal.slotDice.push_back(die);
        return slot;
    };
    for (size_t i = 0; i < dm.DiceUpg.size() && i < dm.AllDice.size(); ++i) {
        GameObject& slot = slotFor("Slot" + std::to_string(i), dm.AllDice[i],
                                   palette::dieColour(dm.DiceUpg[i].type));
        dm.DiceUpg[i].calTxt =
            &uiText(s, "Value", slot, {0.0f, 0.0f}, {150.0f, 150.0f}, "", 96.0f, vec4(1.0f));
    }
    for (const PetSlot& pet : kPetSlots) {
        pawMark(s, slotFor(pet.name, pet.die, pet.colour), sprites);
    }
    sum.setActive(false);
    dm.showCal = &cal;
}

}  // namespace content
