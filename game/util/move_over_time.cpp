/*
 * Steps a position or a displayed number from a start to an end value, one step per frame. The two
 * position routines share moveOverSeconds(), while the text routine runs its own loop of the same
 * shape and formats through floatText(). Each loop writes a value, adds the frame time, waits for
 * the end of the frame and checks its target again before the next write.
 */
#include "game/util/move_over_time.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace game {

MoveOverTime* MoveOverTime::instance = nullptr;

void MoveOverTime::awake() {
    instance = this;
}

void MoveOverTime::onDestroy() {
    // An older component destroyed after a newer one woke must not clear the newer one's entry.
    if (instance == this) instance = nullptr;
}

std::string floatText(float value) {
    char buffer[32];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    // The web build's libc++ writes whole numbers only: the fewest digits
    // that read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        // Tries more digits until the text reads back equal: 12.5 gives "1e+01", then "12", then
        // "12.5". Nine digits are enough for any finite float.
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return std::string(buffer);
#else
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string's end comes from result.ptr.
    return std::string(buffer, result.ptr);
#endif
}

namespace {

// Both position routines are the same loop over a different pair of
// accessors; `local` picks the pair.
eng::Routine moveOverSeconds(eng::Ref<eng::GameObject> target, eng::vec3 end, float seconds,
                             bool local) {
    eng::GameObject* o = target.get();
    if (!o) co_return;
    const eng::Transform& t = o->transform();
    const eng::vec3 start = local ? t.localPosition() : t.position();
    const eng::Time& time = o->scene().time();
    float elapsed = 0.0f;
    // With seconds at 1 and frames of 0.25 the fractions are 0, 0.25, 0.5 and 0.75, and the line
    // after the loop sets the end. Zero or negative seconds skip the loop, so nothing is divided
    // by zero and the target goes straight to the end.
    while (elapsed < seconds) {
        const float f = eng::clamp01(elapsed / seconds);
        const eng::vec3 p = start + (end - start) * f;
        if (local) {
            target->transform().setLocalPosition(p);
        } else {
            target->transform().setPosition(p);
        }
        elapsed += time.deltaTime;
        co_await eng::endOfFrame();
        // The object may be destroyed during the wait, so the handle is tested before it is used
        // again.
        if (!target) co_return;
    }
    if (local) {
        target->transform().setLocalPosition(end);
    } else {
        target->transform().setPosition(end);
    }
}

}  // namespace

eng::Routine MoveOverTime::MoveOverSecondsGlobal(eng::Ref<eng::GameObject> target, eng::vec3 end,
                                                 float seconds) {
    return moveOverSeconds(target, end, seconds, false);
}

eng::Routine MoveOverTime::MoveOverSecondsLocal(eng::Ref<eng::GameObject> target, eng::vec3 end,
                                                float seconds) {
    return moveOverSeconds(target, end, seconds, true);
}

eng::Routine MoveOverTime::MoveOverSecondsText(eng::Ref<eng::Text> text, float current, float end,
                                               float seconds) {
    if (!text) co_return;
    const eng::Time& time = text->scene().time();
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        const float f = eng::clamp01(elapsed / seconds);
        text->setText(floatText(current + (end - current) * f));
        elapsed += time.deltaTime;
        co_await eng::endOfFrame();
        if (!text) co_return;
    }
    // The loop stops short of a fraction of 1, so the exact end value is written here.
    text->setText(floatText(end));
}

}  // namespace game
