/*
 * Turns sizes, kinds and item numbers into meshes put together from simple solids. Each function
 * opens a ModelBuilder, adds solids with a pose and a palette colour, and returns the shared mesh;
 * nothing is cached, so a repeated call builds the model again. Things that come apart are
 * returned as several meshes in a fixed order from top to bottom, which callers must index
 * accordingly. Tiles, trees and buildings stand on y = 0, while limbs, weapons and carried goods
 * are built around the point they are held or turned by. Buildings and the chest have their front
 * on -z, figures on +z.
 */
#include "content/models.h"

#include <cmath>
#include <string>

#include "engine/view/mesh_builders.h"

namespace content {

using eng::makeBevelBox;
using eng::makeBox;
using eng::makeCone;
using eng::makeCylinder;
using eng::makeFrustum;
using eng::makeSphere;
using eng::MeshPtr;
using eng::ModelBuilder;
using eng::PartPose;
using eng::vec3;
using eng::vec4;
using namespace palette;

namespace {

// Dirt column with a grass cap; the cap is slightly wider so it reads as a lawn.
void column(ModelBuilder& m, float size, float height) {
    // The cap is part of the height, so the grass ends exactly at it: with a height of 4 the dirt
    // fills 0 to 3.3 and the cap 3.3 to 4. The height must be more than 0.7, or nothing is left
    // for the dirt.
    const float capH = 0.7f;
    m.add(makeBevelBox({size * 0.96f, height - capH, size * 0.96f}, 0.35f, 1), {.position = {0, (height - capH) * 0.5f, 0}}, kDirt);
    m.add(makeBevelBox({size, capH, size}, 0.25f, 1), {.position = {0, height - capH * 0.5f, 0}}, kGrass);
}

// The turn is multiplied on the left, so each part is first put at the +z edge and then swung
// round the tile's centre. The other way round it would spin on the spot and stay on the +z side.
void rim(ModelBuilder& m, float size, float height, float yawDegrees) {
    // A sandy lip and a couple of pebbles along the +z side, turned by yaw.
    const eng::mat4 turn = PartPose{.eulerDegrees = {0, yawDegrees, 0}}.matrix();
    // The lip's outer face lies 0.1 beyond the grass cap and its top 0.3 below the lawn, so it
    // shows as a ledge and not as a strip on the grass.
    m.add(makeBevelBox({size * 0.98f, 0.5f, 0.9f}, 0.2f, 1),
          turn * PartPose{.position = {0, height - 0.55f, size * 0.5f - 0.35f}}.matrix(), kSand);
    m.add(makeSphere(0.35f, 5, 3), turn * PartPose{.position = {size * 0.28f, height - 0.2f, size * 0.5f - 0.3f}}.matrix(), kStone);
}

}  // namespace

MeshPtr tileBody(float size, float height) {
    ModelBuilder m("tile");
    column(m, size, height);
    return m.share();
}

// Gives three variants of the same edge: bare, with a dark tuft, and with a dark stone. The rim is
// on +z in each, so one can replace another without a different turn.
std::vector<MeshPtr> tileEdges(float size, float height) {
    std::vector<MeshPtr> out;
    for (int v = 0; v < 3; ++v) {
        ModelBuilder m("tile-edge-" + std::to_string(v));
        column(m, size, height);
        rim(m, size, height, 0.0f);
        if (v == 1) m.add(makeCone(0.35f, 0.8f, 5), {.position = {-size * 0.3f, height + 0.3f, size * 0.25f}}, kGrassDark);
        if (v == 2) m.add(makeSphere(0.45f, 5, 3), {.position = {-size * 0.15f, height - 0.1f, size * 0.38f}}, kStoneDark);
        out.push_back(m.share());
    }
    return out;
}

// The same rim is laid twice, a quarter turn apart, for the two neighbouring sides that are open.
MeshPtr tileCorner(float size, float height) {
    ModelBuilder m("tile-corner");
    column(m, size, height);
    rim(m, size, height, 0.0f);
    rim(m, size, height, 90.0f);
    return m.share();
}

MeshPtr waterPlane(float width, float depth) {
    ModelBuilder m("water");
    m.add(eng::makePlane({width, depth}, 1), PartPose{}, kWater);
    return m.share();
}

// Crown, trunk and stump share one origin, so they fit when drawn in the same place. The trunk
// starts at 0.3, inside the wider stump that ends at 0.4; with the trunk gone, the stump's pale
// disc shows as the cut.
std::vector<MeshPtr> pineParts() {
    ModelBuilder crown("pine-crown");
    crown.add(makeCone(1.6f, 2.6f, 7), {.position = {0, 3.0f, 0}}, kLeaves)
        .add(makeCone(1.5f, 2.2f, 7), {.position = {0, 4.3f, 0}, .eulerDegrees = {0, 25, 0}},
             kLeavesLight)
        .add(makeCone(1.0f, 1.8f, 7), {.position = {0, 5.4f, 0}}, kLeaves);
    ModelBuilder trunk("pine-trunk");
    trunk.add(makeCylinder(0.38f, 2.4f, 6), {.position = {0, 1.5f, 0}}, kBark);
    ModelBuilder stump("pine-stump");
    stump.add(makeCylinder(0.45f, 0.4f, 6), {.position = {0, 0.2f, 0}}, kBark)
        .add(makeCylinder(0.36f, 0.05f, 6), {.position = {0, 0.42f, 0}}, kWood);
    return {crown.share(), trunk.share(), stump.share()};
}

// The top holds no leaves, just the core and a small nut; the leaf is a mesh of its own, made by
// palmLeaf().
std::vector<MeshPtr> palmParts() {
    ModelBuilder top("palm-top");
    top.add(makeSphere(0.45f, 6, 4), {.position = {0.5f, 4.6f, 0}}, kBark)
        .add(makeSphere(0.25f, 5, 3), {.position = {0.75f, 4.4f, 0.3f}}, kBark);
    ModelBuilder trunk("palm-trunk");
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i);
        // Each piece is 0.9 tall but set 0.85 above the last, so they overlap by 0.05 and the lean
        // opens no gaps. The fifth stands at x 0.4 and y 4.3, tilted 16 degrees, just under the
        // core at x 0.5 and y 4.6.
        trunk.add(makeFrustum(0.36f - 0.03f * t, 0.30f - 0.03f * t, 0.9f, 6),
                  {.position = {0.1f * t, 0.9f + 0.85f * t, 0}, .eulerDegrees = {0, 0, -4.0f * t}}, i % 2 ? kBark : kWood);
    }
    ModelBuilder stump("palm-stump");
    stump.add(makeCylinder(0.4f, 0.45f, 6), {.position = {0, 0.22f, 0}}, kBark);
    return {top.share(), trunk.share(), stump.share()};
}

MeshPtr palmLeaf() {
    ModelBuilder m("palm-leaf");
    // The leaf is 2.6 long and centred at z 1.2, which puts its inner end close to the origin, so
    // turning it about y fans it around the trunk. The 18 degree pitch lowers the outer end by
    // about 0.4.
    m.add(makeBevelBox({0.7f, 0.12f, 2.6f}, 0.05f, 1), {.position = {0, 0, 1.2f}, .eulerDegrees = {18, 0, 0}}, kPalmLeaves);
    return m.share();
}

// The order is the same as for the pine. The fruit is not part of the crown but comes from
// appleFruit(), so it can be shown or hidden without touching the tree.
std::vector<MeshPtr> appleTreeParts() {
    ModelBuilder crown("apple-crown");
    crown.add(makeSphere(1.75f, 7, 5), {.position = {0, 3.9f, 0}}, kLeavesLight)
        .add(makeSphere(1.3f, 6, 4), {.position = {0.9f, 4.4f, 0.5f}}, kLeaves);
    ModelBuilder trunk("apple-trunk");
    trunk.add(makeCylinder(0.35f, 2.2f, 6), {.position = {0, 1.3f, 0}}, kBark);
    ModelBuilder stump("apple-stump");
    stump.add(makeCylinder(0.42f, 0.4f, 6), {.position = {0, 0.2f, 0}}, kBark);
    return {crown.share(), trunk.share(), stump.share()};
}

MeshPtr appleFruit() {
    ModelBuilder m("apple");
    m.add(makeSphere(0.32f, 6, 4), PartPose{}, kApple)
        .add(makeCylinder(0.04f, 0.2f, 4), {.position = {0, 0.34f, 0}}, kBark);
    return m.share();
}

// Parts run from top to base and overlap, so no gap shows between them: the middle reaches up to
// about 2.2 and the top starts near 1.24. Only the top and the middle carry a lump in the vein
// colour; the base looks the same for every ore.
std::vector<MeshPtr> rockParts(const vec4& vein) {
    ModelBuilder top("rock-top");
    top.add(makeSphere(1.2f, 6, 4), {.position = {0.2f, 2.2f, 0}, .scale = {1.0f, 0.8f, 1.0f}}, kStone)
        .add(makeSphere(0.35f, 5, 3), {.position = {0.9f, 2.3f, 0.6f}}, vein);
    ModelBuilder middle("rock-middle");
    middle
        .add(makeSphere(1.5f, 7, 4), {.position = {0, 1.0f, 0}, .scale = {1.05f, 0.8f, 1.0f}},
             kStoneDark)
        .add(makeSphere(0.4f, 5, 3), {.position = {-1.1f, 1.2f, 0.7f}}, vein);
    ModelBuilder base("rock-base");
    base.add(makeSphere(1.1f, 6, 3), {.position = {0, 0.25f, 0}, .scale = {1.2f, 0.45f, 1.2f}}, kStoneDark);
    return {top.share(), middle.share(), base.share()};
}

// The kind sets size, roof colour and one distinguishing part, and also names the mesh. A kind
// with no case of its own still gives a plain house with a red roof.
MeshPtr building(const std::string& kind) {
    ModelBuilder m(kind);
    vec4 roof = kRoofRed;
    if (kind == "diceShop") roof = kRoofPurple;
    if (kind == "townHall" || kind == "warehouse") roof = kRoofBlue;
    const bool big = kind == "townHall" || kind == "warehouse";
    // Walls narrow enough that a walker at the front spot stands clear of
    // them, and eaves above his head.
    const float w = big ? 4.1f : 3.85f;
    const float h = big ? 3.4f : 3.0f;
    // The larger base gets the smaller share, so the walls come out almost equal, 3.28 and 3.27.
    // What grows on the big kinds is the base, the height and the roof.
    const float wall = w * (big ? 0.8f : 0.85f);
    m.add(makeBevelBox({w, 0.4f, w}, 0.1f, 1), {.position = {0, 0.2f, 0}}, kStone)
        .add(makeBevelBox({wall, h, wall}, 0.15f, 1), {.position = {0, 0.4f + h * 0.5f, 0}}, kWall)
        .add(makeBox({1.0f, 1.6f, 0.1f}), {.position = {0, 1.2f, -w * 0.43f}}, kWood);
    // The base is 0.4 high, so 0.4 + h is where the walls end, and the parts set on top are
    // measured from there. The converter is left out because it builds its own roof below.
    if (kind != "converter") {
        m.add(makeCone(w * 0.78f, 2.0f, 4),
              {.position = {0, 0.4f + h + 1.0f, 0}, .eulerDegrees = {0, 45, 0}}, roof);
    }
    if (kind == "market") {
        // The negative tilt lifts the edge next to the wall and lowers the outer one, so the
        // awning slopes down away from the door.
        m.add(makeBox({w, 0.2f, 1.4f}),
              {.position = {0, 3.4f, -w * 0.55f}, .eulerDegrees = {-20, 0, 0}}, kRoofRed);
    } else if (kind == "diceShop") {
        // The roof's tip is 2.0 above the walls and the die's centre 2.6, so the die rests about
        // on the tip.
        m.add(makeBevelBox({1.1f, 1.1f, 1.1f}, 0.2f, 2), {.position = {0, 0.4f + h + 2.6f, 0}, .eulerDegrees = {20, 30, 10}}, kWhite);
    } else if (kind == "townHall") {
        // The turret starts 1.6 above the walls, below the roof's tip at 2.0, so it grows out of
        // the roof. It ends at 3.2, where its own small roof begins.
        m.add(makeBox({0.8f, 1.6f, 0.8f}), {.position = {0, 0.4f + h + 2.4f, 0}}, kWall)
            .add(makeCone(0.7f, 1.0f, 4), {.position = {0, 0.4f + h + 3.7f, 0}, .eulerDegrees = {0, 45, 0}}, kGold);
    } else if (kind == "weaponSmith" || kind == "forge") {
        m.add(makeCylinder(0.35f, 1.8f, 6), {.position = {1.2f, 0.4f + h + 1.3f, 1.0f}}, kStoneDark);
    } else if (kind == "sawmill") {
        // The roll of 90 degrees lays the cylinder's axis along x, so the blade stands upright at
        // the side of the house.
        m.add(makeCylinder(0.9f, 0.15f, 10), {.position = {w * 0.5f, 1.2f, 0}, .eulerDegrees = {0, 0, 90}}, kStone);
    } else if (kind == "kiln") {
        m.add(makeFrustum(0.8f, 0.4f, 1.6f, 8), {.position = {-1.0f, 0.4f + h + 0.8f, 1.0f}}, kRoofRed);
    } else if (kind == "converter") {
        // Not the market's red pyramid beside it: a round teal roof cut flat,
        // and on it a balance, goods in one pan and goods out of the other.
        const float eaves = 0.4f + h;
        const float top = eaves + 1.3f;
        m.add(makeFrustum(w * 0.74f, 0.9f, 1.3f, 8), {.position = {0, eaves + 0.65f, 0}}, kRoofTeal)
            .add(makeCylinder(0.09f, 1.1f, 6), {.position = {0, top + 0.6f, 0}}, kWood)
            .add(makeBox({2.6f, 0.14f, 0.14f}), {.position = {0, top + 1.15f, 0}}, kWood)
            .add(makeCylinder(0.42f, 0.12f, 10), {.position = {-1.2f, top + 0.85f, 0}}, kGold)
            .add(makeCylinder(0.42f, 0.12f, 10), {.position = {1.2f, top + 0.85f, 0}}, kGold);
        // On the roof's slope over the back wall, which the board's views
        // look at (the buildings are turned to face away from them), a sign of
        // two arrows running opposite ways: what is brought goes in, what is
        // wanted comes out.
        const float rise = 1.3f, run = (w * 0.74f - 0.9f) * std::cos(eng::kPi / 8.0f);
        // A frustum's radius runs to its corners; cos(pi / 8) brings it to the middle of one of
        // eight sides, about 0.924 of that. With w = 3.85 the run is about 1.80, and a rise of 1.3
        // gives a slope near 35.8 degrees. The radii and the height are repeated from the roof
        // above, so they must change together.
        const float slope = std::atan2(rise, run);               // from the ground
        const vec3 up{0.0f, std::sin(slope), -std::cos(slope)};  // up the slope
        const vec3 out{0.0f, std::cos(slope), std::sin(slope)};  // off the slope
        // This is the point halfway up the slope: half the rise above the eaves, and the mean of
        // the lower and upper radius out from the centre, about 1.73.
        const vec3 centre{0.0f, eaves + rise * 0.5f,
                          (w * 0.74f + 0.9f) * 0.5f * std::cos(eng::kPi / 8.0f)};
        const float degrees = slope / eng::kPi * 180.0f;
        // Maps positions on the sign to the model: x runs along the roof, y up the slope, and lift
        // is the distance off it.
        auto on = [&](float x, float y, float lift) {
            return centre + vec3(x, 0, 0) + up * y + out * lift;
        };
        // Turning by the slope less 90 degrees points the board's thin side straight off the roof.
        // Its centre is lifted by half its thickness, so the back lies on the slope and the front
        // 0.1 above it.
        m.add(makeBevelBox({2.0f, 1.3f, 0.1f}, 0.04f, 1),
              {.position = on(0, 0, 0.05f), .eulerDegrees = {degrees - 90.0f, 0, 0}}, kSign);
        // Seen from behind the building its -x is on the right: the gold arrow
        // points right, the white one left.
        for (const float right : {1.0f, -1.0f}) {
            const vec4& ink = right > 0.0f ? kGold : kWhite;
            // The gold arrow goes 0.28 up the slope and the white one as far down. Multiplying the
            // x offsets by the same sign mirrors shaft and head together, so each head stays at
            // the leading end of its shaft.
            const float y = right * 0.28f;
            // The arrows are 0.05 thick and lifted by 0.12, so they sink slightly into the board,
            // whose face is at 0.1, and do not flicker against it. The shafts are thin along z and
            // the heads along y, which is why the heads turn by the slope itself and not by 90
            // degrees less.
            m.add(
                 makeBox({1.0f, 0.18f, 0.05f}),
                 {.position = on(right * 0.15f, y, 0.12f), .eulerDegrees = {degrees - 90.0f, 0, 0}},
                 ink)
                .add(makeCylinder(0.32f, 0.05f, 3),
                     {.position = on(-right * 0.45f, y, 0.12f),
                      .eulerDegrees = {degrees, 0, right > 0.0f ? 0.0f : 180.0f}},
                     ink);
        }
    } else if (kind == "bakery") {
        m.add(makeSphere(0.6f, 6, 4), {.position = {1.0f, 0.4f + h + 0.6f, 1.0f}}, kWall);
    }
    return m.share();
}

// The post and its board stand 1.2 off the centre, which leaves the middle of the disc free.
MeshPtr siteMarker() {
    ModelBuilder m("site");
    m.add(makeCylinder(1.6f, 0.2f, 12), {.position = {0, 0.1f, 0}}, kGold)
        .add(makeCylinder(0.12f, 2.4f, 5), {.position = {1.2f, 1.2f, 0}}, kWood)
        .add(makeBox({1.4f, 0.9f, 0.1f}), {.position = {1.2f, 2.1f, 0}}, kWall);
    return m.share();
}

MeshPtr chestModel() {
    ModelBuilder m("chest");
    // The lid starts at 1.1, inside the body that ends at 1.2, and is 0.05 larger each way, so no
    // two faces coincide. Body, lid and clasp are one mesh, so the lid cannot be moved on its own.
    m.add(makeBevelBox({2.0f, 1.2f, 1.4f}, 0.12f, 1), {.position = {0, 0.6f, 0}}, kWood)
        .add(makeBevelBox({2.05f, 0.5f, 1.45f}, 0.2f, 2), {.position = {0, 1.35f, 0}}, kBark)
        .add(makeBox({0.3f, 0.4f, 0.1f}), {.position = {0, 1.0f, -0.72f}}, kGold);
    return m.share();
}

// The numbers must stay in step with the item ids that callers pass. Anything outside 0 to 7,
// negative values included, becomes a coin. The main solid is centred on the origin, so a unit
// turns about its own middle.
MeshPtr resourceUnit(int item) {
    ModelBuilder m("unit-" + std::to_string(item));
    switch (item) {
        case 0:  // wood
            // The pale core is thinner but 0.02 longer than the bark, so it sticks out by 0.01 at
            // each end and shows as the sawn face.
            m.add(makeCylinder(0.28f, 1.2f, 6), {.eulerDegrees = {0, 0, 90}}, kBark)
                .add(makeCylinder(0.22f, 1.22f, 6), {.eulerDegrees = {0, 0, 90}}, kWood);
            break;
        case 1:  // stone
            m.add(makeSphere(0.45f, 5, 3), {.scale = {1.0f, 0.75f, 0.9f}}, kStone);
            break;
        case 2:  // apple
            m.add(makeSphere(0.38f, 6, 4), PartPose{}, kApple)
                .add(makeCylinder(0.05f, 0.25f, 4), {.position = {0, 0.4f, 0}}, kBark);
            break;
        case 3:  // iron ore
            m.add(makeSphere(0.42f, 5, 3), PartPose{}, kStoneDark)
                .add(makeSphere(0.2f, 4, 3), {.position = {0.25f, 0.15f, 0.15f}}, kIron);
            break;
        case 4:  // plank
            m.add(makeBox({1.2f, 0.15f, 0.5f}), PartPose{}, kWood);
            break;
        case 5:  // brick
            m.add(makeBevelBox({0.8f, 0.35f, 0.4f}, 0.05f, 1), PartPose{}, kRoofRed);
            break;
        case 6:  // iron bar
            m.add(makeBevelBox({0.9f, 0.25f, 0.35f}, 0.08f, 1), PartPose{}, kStone);
            break;
        case 7:  // pie
            m.add(makeCylinder(0.5f, 0.25f, 10), PartPose{}, kWood)
                .add(makeCylinder(0.42f, 0.05f, 10), {.position = {0, 0.15f, 0}}, kApple);
            break;
        default:  // coin
            // Turned to face along z, the coin stands on its edge instead of lying flat.
            m.add(makeCylinder(0.45f, 0.12f, 12), {.eulerDegrees = {90, 0, 0}}, kGold);
            break;
    }
    return m.share();
}

namespace {
// Each part is built around its own joint and not in its place on the body, so whoever assembles
// the figure must position the parts. The body and head rise from their origin, while arms and
// legs hang below theirs, so turning a limb swings it from the shoulder or the hip.
FigureParts figure(const vec4& skin, const vec4& shirt, const vec4& trousers, const vec4& hair) {
    FigureParts f;
    ModelBuilder body("body");
    body.add(makeBevelBox({1.1f, 1.3f, 0.7f}, 0.2f, 2), {.position = {0, 0.65f, 0}}, shirt)
        .add(makeBox({1.12f, 0.18f, 0.72f}), {.position = {0, 0.1f, 0}}, trousers);
    f.body = body.share();
    ModelBuilder head("head");
    head.add(makeBevelBox({0.9f, 0.85f, 0.85f}, 0.25f, 2), {.position = {0, 0.42f, 0}}, skin)
        .add(makeBevelBox({0.95f, 0.3f, 0.9f}, 0.12f, 1), {.position = {0, 0.85f, 0.02f}}, hair)
        .add(makeBox({0.12f, 0.12f, 0.05f}), {.position = {-0.2f, 0.5f, 0.43f}}, kPip)
        .add(makeBox({0.12f, 0.12f, 0.05f}), {.position = {0.2f, 0.5f, 0.43f}}, kPip);
    f.head = head.share();
    ModelBuilder arm("arm");
    arm.add(makeBevelBox({0.32f, 1.0f, 0.32f}, 0.1f, 1), {.position = {0, -0.45f, 0}}, shirt)
        .add(makeSphere(0.2f, 5, 3), {.position = {0, -1.0f, 0}}, skin);
    f.armLeft = arm.share();
    // Both sides share one mesh, so a change to the left arm's geometry would show on the right as
    // well. The legs do the same.
    f.armRight = f.armLeft;
    ModelBuilder leg("leg");
    leg.add(makeBevelBox({0.4f, 0.9f, 0.42f}, 0.1f, 1), {.position = {0, -0.45f, 0}}, trousers)
        .add(makeBevelBox({0.44f, 0.22f, 0.6f}, 0.08f, 1), {.position = {0, -0.9f, 0.08f}}, kBark);
    f.legLeft = leg.share();
    f.legRight = f.legLeft;
    return f;
}
}  // namespace

FigureParts playerFigure() { return figure(kSkin, kShirt, kTrousers, kHair); }

// Same shapes as the player, so whatever places or moves one set of parts fits the other; the
// three written-out colours are shirt, trousers and hair.
FigureParts enemyFigure() {
    return figure(kEnemy, vec4(0.55f, 0.25f, 0.20f, 1.0f), vec4(0.30f, 0.22f, 0.16f, 1.0f), vec4(0.2f, 0.2f, 0.2f, 1.0f));
}

// All weapons share the handle, which runs from -0.25 to 1.05, so the origin lies in the grip and
// every weapon sits alike in a hand. Numbers other than 0 to 2 give the shaker.
MeshPtr weaponModel(int weapon) {
    ModelBuilder m("weapon-" + std::to_string(weapon));
    m.add(makeCylinder(0.07f, 1.3f, 5), {.position = {0, 0.4f, 0}}, kWood);
    switch (weapon) {
        case 0:  // axe
            m.add(makeBox({0.1f, 0.45f, 0.55f}), {.position = {0, 0.95f, 0.25f}}, kStone);
            break;
        case 1:  // pickaxe
            m.add(makeBevelBox({0.12f, 0.18f, 1.1f}, 0.05f, 1), {.position = {0, 1.0f, 0}, .eulerDegrees = {0, 0, 0}}, kStoneDark);
            break;
        case 2:  // sword
            m.add(makeBox({0.08f, 1.2f, 0.22f}), {.position = {0, 1.4f, 0}}, kStone)
                .add(makeBox({0.12f, 0.1f, 0.6f}), {.position = {0, 0.8f, 0}}, kGold);
            break;
        default:  // shaker
            m.add(makeFrustum(0.15f, 0.35f, 0.6f, 8), {.position = {0, 1.2f, 0}}, kRoofBlue);
            break;
    }
    return m.share();
}

MeshPtr dieBody(float size, const vec4& color) {
    ModelBuilder m("die");
    // The bevel is a share of the size, so the die keeps its shape at any scale. It is centred on
    // the origin, with each face half the size away.
    m.add(makeBevelBox({size, size, size}, size * 0.18f, 2), PartPose{}, color);
    return m.share();
}

MeshPtr diePips(int level, float size) {
    // Pips on a 3 x 3 grid of a face lying in the xy plane, facing +z; the die
    // turns the mark onto each face.
    static const int kLayouts[9][9] = {
        {0, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 0, 1, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 1, 1, 0, 1},
        {1, 0, 1, 1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    // Level counts from zero: 0 gives one pip, 5 gives six and 8 gives nine. Values outside that
    // range are held at its ends, so the table is never read out of bounds.
    const int l = std::max(0, std::min(level, 8));
    ModelBuilder m("pips-" + std::to_string(l + 1));
    const float step = size * 0.27f;
    for (int i = 0; i < 9; ++i) {
        if (!kLayouts[l][i]) continue;
        // Column is i % 3 and row i / 3, with y reversed so that the table's first row is at the
        // top. With size 2 the step is 0.54, and entry 2 lands at (0.54, 0.54), the upper right.
        const float x = (static_cast<float>(i % 3) - 1.0f) * step;
        const float y = (1.0f - static_cast<float>(i / 3)) * step;
        // The quarter turn lays the pip's flat side on the face. It is centred on z = 0, so when
        // the mark is set at the face's own distance half of its thickness, 0.02 of the size,
        // stands out.
        m.add(makeCylinder(size * 0.09f, size * 0.04f, 8), {.position = {x, y, 0}, .eulerDegrees = {90, 0, 0}}, kPip);
    }
    return m.share();
}

}  // namespace content
