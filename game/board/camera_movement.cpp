/*
 * Turns pointer input into movement of the focus object and into taps on tiles while the component
 * is enabled. onEnable sets the overview's distance for the throw and clears what the last throw
 * left; after that each update tests the tile under the pointer, lets Swipe move targetOffset, and
 * brings the focus toward it. While isPress is set the focus runs back to startPos instead, and
 * targetOffset is ignored until it arrives.
 */
#include "game/board/camera_movement.h"

#include <algorithm>

#include <cmath>
#include <optional>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/view/camera.h"
#include "engine/view/camera_offset.h"
#include "engine/view/layers.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/util/extensions.h"
#include "game/util/show.h"

namespace game {

namespace {
struct Bounds {
    float xMin, xMax, zMin, zMax;
};
// Pan bounds grow as areas are unlocked.
constexpr Bounds kBounds[] = {
    {-42.0f, 22.0f, 40.0f, 62.0f},
    {-37.0f, 17.5f, 40.0f, 119.0f},
    {-37.0f, 73.0f, 40.0f, 119.0f},
    {-37.0f, 73.0f, 40.0f, 200.0f},
};

}  // namespace

// Adds the mean z distance of the clickable tiles from the player to aimMin. With aimMin 2 and
// aimMax 10, tiles at +4 and +8 give 2 + 6 = 8; tiles lying behind the player give a negative
// mean, and the aim stays at 2, as it does with none lit.
float CameraMovement::aimFor(const GameManager& gm, const eng::vec3& player) const {
    float sum = 0.0f;
    int lit = 0;
    for (const eng::Ref<Node>& r : gm.nodes) {
        const Node* n = r.get();
        if (!n || !n->isClickable || !n->Tpoint) continue;
        sum += n->Tpoint->transform().position().z - player.z;
        ++lit;
    }
    const float lean = lit > 0 ? sum / static_cast<float>(lit) : 0.0f;
    // std::clamp needs its upper bound to be no lower than its lower one, so an aimMax below
    // aimMin counts as aimMin.
    return std::clamp(aimMin + lean, aimMin, std::max(aimMin, aimMax));
}

CameraMovement::PanBounds CameraMovement::panBounds(int openAreas) {
    // A count out of range takes the nearest stage: 5 reads the last row, -1 the first.
    const Bounds& b = kBounds[std::clamp(openAreas, 0, kBoundStages - 1)];
    return {b.xMin, b.xMax, b.zMin, b.zMax};
}

void CameraMovement::onEnable() {
    GameManager* gm = GameManager::Instance;
    if (gm) {
        eng::CameraOffset* overview = gm->zoomOutCam.get();
        const int steps = gm->stepsTomove;
        if (overview) {
            // Longer throws push the overview further back along z. A throw of 1 switches its
            // object off, and 0 leaves the offset as it was.
            if (steps == 2) {
                overview->offset.z = -41.6f;
            } else if (steps == 3 || steps == 4) {
                overview->offset.z = -51.0f;
            } else if (steps >= 5) {
                overview->offset.z = -70.0f;
            } else if (steps == 1) {
                overview->gameObject().setActive(false);
            }
        }
        if (!playerPos) {
            if (const Follower* walker = gm->playerScript.get()) playerPos = &walker->gameObject();
        }
        if (const eng::GameObject* player = playerPos.get(); player && overview) {
            if (auto* view = overview->gameObject().getComponent<eng::VirtualCamera>())
                view->lookAtOffset.z = aimFor(*gm, player->transform().position());
        }
    }
    if (const eng::GameObject* player = playerPos.get()) {
        const eng::vec3 p = player->transform().position();
        // The focus takes the player's x and z but this object's height, so recentring never drops
        // it to the ground.
        startPos = {p.x, transform().position().y, p.z};
    }
    if (eng::GameObject* focus = showCam.get()) focus->transform().setPosition(startPos);
    // A matching pair left from the last throw would count as a tap on the first check.
    enterNode.reset();
    exitNode.reset();
    pressOnBoard = false;
    targetOffset = showCam ? showCam->transform().position() : startPos;
    isPress = false;
}

void CameraMovement::update() {
    if (DiceManager* dm = DiceManager::Instance) show(dm->diceCanvaObj, false);
    const eng::Input& in = scene().input();
    const bool overUi = Extensions::IsPointerOverGameObject(scene());
    if (in.pointerDown()) pressOnBoard = !overUi;
    // The press shows the recentre button, which may lie over the very tile
    // pressed; the release of a press that began on the board is the board's.
    if (!overUi || (in.pointerUp() && pressOnBoard)) CheckThePlace();
    // Cleared only after CheckThePlace has had its chance to use the release.
    if (in.pointerUp()) pressOnBoard = false;
    Swipe();
    eng::GameObject* focus = showCam.get();
    if (!focus) return;
    const eng::vec3 at = focus->transform().position();
    if (!isPress && dragging_) {
        // A finger on the board moves it with no lag; easing is for the rest.
        focus->transform().setPosition(targetOffset);
        // The frame of the release still places the focus exactly; easing takes over from the next
        // one.
        if (!in.pointerHeld()) dragging_ = false;
    } else if (!isPress) {
        // Covers a share of the remaining gap: at sensitivity 2 and a frame of 0.02 s, 4 percent
        // of it.
        focus->transform().setPosition(eng::lerpClamped(at, targetOffset, time().deltaTime * sensitivity));
    } else {
        // A fixed two units a frame, whatever the frame time.
        const eng::vec3 next = eng::moveTowards(at, startPos, 2.0f);
        focus->transform().setPosition(next);
        if (eng::approxEqual(next, startPos)) {
            isPress = false;
            // Without this the easing would pull the focus back to where it was panned before the
            // button.
            targetOffset = next;
        }
    }
}

// Reads the player's place again, since he may have moved since the component was enabled.
void CameraMovement::resetButtonClick() {
    isPress = true;
    show(resetButton, false);
    if (const eng::GameObject* player = playerPos.get()) {
        const eng::vec3 p = player->transform().position();
        startPos = {p.x, transform().position().y, p.z};
    }
}

void CameraMovement::CheckThePlace() {
    const eng::Camera* cam = eng::Camera::main(scene());
    if (!cam) return;
    const eng::Input& in = scene().input();
    const eng::Ray ray = cam->screenPointToRay(in.pointerPosition());
    const auto hit = scene().system<eng::PhysicsWorld>().raycast(ray, eng::kFloatMax,
                                                                 eng::layerMask(eng::Layer::Ground), true);
    if (hit && hit->collider && hit->collider->gameObject().compareTag("Ground")) {
        Node* tile = Node::of(*hit->collider);
        if (in.pointerDown()) {
            exitNode.reset();
            enterNode = tile;
        } else if (in.pointerUp()) {
            exitNode = tile;
        }
    }
    // The rig only tells the tile it was tapped; the tile and the turn answer.
    Node* a = enterNode.get();
    // A tap needs the press and the release to have found the same tile; the null test keeps two
    // empty handles from matching.
    if (!a || a != exitNode.get()) return;
    switch (a->tapped()) {
        case Node::TapAnswer::Chosen:
            show(resetButton, false);
            // Stops the updates, and so the taps, until the next onEnable clears the pair.
            setEnabled(false);
            break;
        case Node::TapAnswer::Refused:
            enterNode.reset();
            exitNode.reset();
            break;
        case Node::TapAnswer::Ignored:
            // The pair is kept, so later calls ask the tile again until it answers otherwise or a
            // new press on the ground replaces it.
            break;
    }
}

void CameraMovement::Swipe() {
    const eng::Input& in = scene().input();
    const eng::GameObject* focus = showCam.get();
    if (in.pointerDown()) {
        mouseStart = in.pointerPosition();
        show(resetButton, true);
        // Starting from where the focus stands drops whatever easing was still to come.
        if (focus) targetOffset = focus->transform().position();
    } else if (in.pointerHeld()) {
        if (eng::GameObject* b = resetButton.get(); b && !b->activeSelf()) b->setActive(true);
        mouseEnd = in.pointerPosition();
        const eng::vec2 d = mouseEnd - mouseStart;
        // The ground under the finger stays under it: the view moves by what
        // the drag covers on the ground, at whatever distance the view is.
        const auto from = groundUnder(mouseStart);
        const auto to = groundUnder(mouseEnd);
        const float dt = time().deltaTime;
        // Only the axis with the longer screen travel moves: a drag of (5, 3) pans x alone.
        if (std::fabs(d.x) > std::fabs(d.y)) {
            // If the finger goes from ground x 10 to 12, the view moves by -2. When either point
            // misses the ground, the pixel travel is scaled instead.
            targetOffset.x += from && to ? from->x - to->x : -d.x * sensitivity * dt;
        } else if (d.y != 0.0f) {
            targetOffset.z += from && to ? from->z - to->z : -d.y * sensitivity * dt;
        }
        // The next frame measures from here, so no stretch of the drag is applied twice.
        mouseStart = mouseEnd;
        dragging_ = true;
    }
    ClampValuesForEachland();
    targetOffset.x = std::clamp(targetOffset.x, xMin, xMax);
    targetOffset.z = std::clamp(targetOffset.z, zMin, zMax);
}

// Cuts the view ray with a level plane. From a height of 30 with direction y -0.6 and the ground
// at 0, t is -30 / -0.6 = 50.
std::optional<eng::vec3> CameraMovement::groundUnder(eng::vec2 screenPoint) const {
    const eng::Camera* cam = eng::Camera::main(scene());
    if (!cam) return std::nullopt;
    const eng::Ray ray = cam->screenPointToRay(screenPoint);
    const eng::GameObject* player = playerPos.get();
    const float ground = player ? player->transform().position().y : 0.0f;
    // A nearly level ray would divide by almost zero and give a point absurdly far off.
    if (std::fabs(ray.direction.y) < 1e-4f) return std::nullopt;
    const float t = (ground - ray.origin.y) / ray.direction.y;
    // The plane is behind the camera or at it, so no ground is seen there.
    if (t <= 0.0f) return std::nullopt;
    return ray.at(t);
}

void CameraMovement::ClampValuesForEachland() {
    // Unlike panBounds, a count out of range is not clamped: the limits keep their last values.
    if (totalLands < 0 || totalLands > 3) return;
    const Bounds& b = kBounds[totalLands];
    xMin = b.xMin;
    xMax = b.xMax;
    zMin = b.zMin;
    zMax = b.zMax;
}

}  // namespace game
