#include <stdexcept>

#include "engine/motion/animation.h"
#include "game/util/extensions.h"

namespace game {

eng::Animation& Extensions::GetAnimFromList(const std::vector<eng::Ref<eng::Animation>>& list) {
    eng::Animation* first = nullptr;
    eng::Animation* idle = nullptr;
    for (const eng::Ref<eng::Animation>& entry : list) {
        eng::Animation* a = entry.get();
        if (!a) continue;
        if (!first) first = a;
        if (!a->isPlaying()) idle = a;
    }
    if (idle) return *idle;
    if (first) return *first;
    throw std::invalid_argument("Extensions::GetAnimFromList: the list holds no animation player");
}

void Extensions::PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list) {
    if (list.empty()) return;
    GetAnimFromList(list).play();
}

}  // namespace game
