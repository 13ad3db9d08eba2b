#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace game {

// Scene data leaves many objects optional: these do nothing when one is unset.

inline void show(const eng::Ref<eng::GameObject>& object, bool on) {
    if (eng::GameObject* o = object.get()) o->setActive(on);
}

inline void showNumber(const eng::Ref<eng::Text>& text, int value) {
    if (eng::Text* t = text.get()) t->setText(std::to_string(value));
}

}  // namespace game
