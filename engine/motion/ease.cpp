/*
 * Turns a fraction of time into an eased fraction by way of tweeny's easing curves, and gives
 * eases their names as text. ease() answers for the ends and for Linear itself, so a t at or
 * beyond an end does not reach a curve. Both switches list the enumerators without a default, so a
 * new Ease needs a case in each.
 */
#include "engine/motion/ease.h"

#include <tweeny.h>

namespace eng {

namespace {
// A template because tweeny's curves are objects of different types; running from 0 to 1 makes the
// result the eased fraction itself.
template <class Curve>
float run(const Curve& curve, float t) {
    return curve.run(t, 0.0f, 1.0f);
}
}  // namespace

float ease(Ease e, float t) {
    // Some curves land a rounding error off their ends; tweens must end exactly.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    using tweeny::easing;
    // At t = 0.5, for example, Linear gives 0.5, InQuad 0.25 and OutQuad 0.75.
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return run(easing::quadraticIn, t);
        case Ease::OutQuad:
            return run(easing::quadraticOut, t);
        case Ease::InOutQuad:
            return run(easing::quadraticInOut, t);
        case Ease::InCubic:
            return run(easing::cubicIn, t);
        case Ease::OutCubic:
            return run(easing::cubicOut, t);
        case Ease::InOutCubic:
            return run(easing::cubicInOut, t);
        case Ease::InSine:
            return run(easing::sinusoidalIn, t);
        case Ease::OutSine:
            return run(easing::sinusoidalOut, t);
        case Ease::InOutSine:
            return run(easing::sinusoidalInOut, t);
        case Ease::InBack:
            return run(easing::backIn, t);
        case Ease::OutBack:
            return run(easing::backOut, t);
        case Ease::InOutBack:
            return run(easing::backInOut, t);
        case Ease::InBounce:
            return run(easing::bounceIn, t);
        case Ease::OutBounce:
            return run(easing::bounceOut, t);
        case Ease::InOutBounce:
            return run(easing::bounceInOut, t);
        case Ease::InElastic:
            return run(easing::elasticIn, t);
        case Ease::OutElastic:
            return run(easing::elasticOut, t);
    }
    // Reached just for a value that is no enumerator, which then acts as Linear.
    return t;
}

// The views point at string literals, so they stay valid for the whole run of the program.
std::string_view easeName(Ease e) {
    switch (e) {
        case Ease::Linear:
            return "Linear";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
    }
    return "?";
}

}  // namespace eng
