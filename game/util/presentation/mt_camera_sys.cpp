/*
 * Moves a camera object toward the middle of a group of targets, one smoothed step per frame.
 * lateUpdate decides whether to follow at all, Move picks the entry by the number of the current
 * state, and Goal turns that entry into a point.
 */
#include "game/util/presentation/mt_camera_sys.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/shell/ui_manager.h"

namespace game {

bool MtCameraSys::Goal(const CameraPropertiesStateWise& entry, eng::vec3& goal) {
    bool any = false;
    eng::vec3 low{0.0f}, high{0.0f};
    // Targets at x 0, 2 and 10 give a centre of 5, not their mean of 4, so a cluster does not pull
    // the view off an outlier.
    for (const eng::Ref<eng::GameObject>& t : entry.targets) {
        const eng::GameObject* o = t.get();
        if (!o) continue;
        const eng::vec3 p = o->transform().position();
        low = any ? glm::min(low, p) : p;
        high = any ? glm::max(high, p) : p;
        any = true;
    }
    // `goal` is left unwritten here, so callers must test the result first.
    if (!any) return false;
    goal = (low + high) * 0.5f + entry.offset;
    return true;
}

void MtCameraSys::Move() {
    const size_t index = static_cast<size_t>(stateOfCamera);
    if (index >= cameraProperties.size()) {
        throw std::out_of_range("MtCameraSys on \"" + gameObject().name() + "\": state " +
                                std::to_string(index) + " has no camera properties (there are " +
                                std::to_string(cameraProperties.size()) + ")");
    }
    eng::GameObject* camera = willMoveThis.get();
    eng::vec3 goal;
    if (!camera || !Goal(cameraProperties[index], goal)) return;
    const eng::vec3 from = camera->transform().position();
    camera->transform().setPosition(
        eng::smoothDamp(from, goal, velocity, smoothTime, time().deltaTime));
}

void MtCameraSys::lateUpdate() {
    // Without the empty check, a camera with no entries would make Move throw every frame.
    if (cameraProperties.empty() || !UiManager::Instance) return;
    const GameState s = UiManager::Instance->StateOfGame();
    if (s != GameState::Play && s != GameState::Closed && s != GameState::Splash) return;
    Move();
}

}  // namespace game
