/*
 * Searches the scene by distance: the nearest object in a list by active state, and the renderers
 * around a point that should turn see-through. The see-through state lives in the caller's
 * renderer list, so the same list has to be passed on each call for materials to be restored. The
 * last placed location is static and shared by all callers.
 */
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/view/mesh_renderer.h"
#include "game/util/extensions.h"

namespace game {

namespace {

eng::GameObject* closest(const std::vector<eng::Ref<eng::GameObject>>& list, const eng::vec3& point,
                         bool active) {
    eng::GameObject* best = nullptr;
    // Meaningless until best is set, which is why the comparison below tests best first.
    float bestDistance = 0.0f;
    for (const eng::Ref<eng::GameObject>& entry : list) {
        eng::GameObject* o = entry.get();
        if (!o || o->activeInHierarchy() != active) continue;
        const eng::vec3 d = o->transform().position() - point;
        // Squared lengths order the same way as lengths, so no square root is needed: offsets (3,
        // 0, 4) and (0, 6, 0) compare as 25 and 36.
        const float squared = glm::dot(d, d);
        // Strictly nearer only, so the earlier entry keeps a tie.
        if (!best || squared < bestDistance) {
            best = o;
            bestDistance = squared;
        }
    }
    return best;
}

}  // namespace

eng::GameObject* Extensions::GetClosestActiveDoll(
    const std::vector<eng::Ref<eng::GameObject>>& list, const eng::vec3& point) {
    return closest(list, point, true);
}

eng::GameObject* Extensions::GetClosestInActiveDoll(
    const std::vector<eng::Ref<eng::GameObject>>& list, const eng::vec3& point) {
    return closest(list, point, false);
}

void Extensions::CheckOverlapWithCamera(eng::Scene& scene,
                                        std::vector<eng::Ref<eng::MeshRenderer>>& renderers,
                                        const eng::MaterialPtr& original,
                                        const eng::MaterialPtr& transparent, const eng::vec3& point,
                                        int mask) {
    constexpr float kRadius = 7.0f;
    std::vector<eng::Ref<eng::MeshRenderer>> inside;
    for (eng::Collider* c : scene.system<eng::PhysicsWorld>().overlapSphere(point, kRadius, mask)) {
        eng::MeshRenderer* r = c->gameObject().getComponent<eng::MeshRenderer>();
        if (!r) continue;
        r->material = transparent;
        // Several colliders can lead to the same renderer, and ListAdds keeps it to one entry in
        // each list.
        ListAdds(inside, eng::Ref<eng::MeshRenderer>(r));
        ListAdds(renderers, eng::Ref<eng::MeshRenderer>(r));
    }
    // What the sphere no longer holds gets its own look back and leaves the list.
    for (size_t i = renderers.size(); i-- > 0;) {
        const eng::Ref<eng::MeshRenderer> r = renderers[i];
        if (std::find(inside.begin(), inside.end(), r) != inside.end()) continue;
        // A renderer that no longer exists gets no material, but its entry is still erased. The
        // others all receive the same original material, whatever they wore before.
        if (r) r->material = original;
        renderers.erase(renderers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Extensions::SpawnAtFixedDistances(const eng::vec3& point, bool mouseHoldStatus) {
    // When the pointer is not held, the earlier location stays.
    if (mouseHoldStatus) lastPlacedLocation = point;
}

}  // namespace game
