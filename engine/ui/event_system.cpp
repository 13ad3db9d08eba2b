/*
 * Turns the frame's pointer state into selection, press, drag and click calls on widgets, and into
 * taps on scene objects. The first caller in a frame, whether a query or the update step, makes
 * readPointer work out the events, and later callers reuse them. The update step then delivers the
 * pending events and clears them. Hits come from raycastUi, which finds the topmost element first
 * and only then looks up through its parents for a selectable.
 */
#include "engine/ui/event_system.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_registry.h"

#if STEPSTONE_UI_SCENE_TAPS
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/view/camera.h"
#endif

namespace eng {

namespace {

// Live graphics decide first: one raycast target among them is enough, and if all have the flag
// off the object lets the pointer through, even when its selectable has the flag on. The
// selectable's own flag counts only where no live graphic exists.
bool takesPointer(const GameObject& object) {
    bool hasGraphic = false;
    for (const auto& c : object.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        if (g->raycastTarget) return true;
        hasGraphic = true;
    }
    if (hasGraphic) return false;
    for (const auto& c : object.components()) {
        const auto* s = dynamic_cast<const Selectable*>(c.get());
        if (s && s->isActiveAndEnabled() && s->raycastTarget) return true;
    }
    return false;
}

// Lets a label inside a button resolve to the button. A live selectable that is not interactable
// still ends the walk, so callers test acceptsPointer themselves and a greyed-out button does not
// pass its press to a selectable further up.
Selectable* handlerFor(GameObject& object, const GameObject& canvasObject) {
    for (GameObject* o = &object; o; o = o->parentObject()) {
        for (const auto& c : o->components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            if (s && s->isActiveAndEnabled()) return s;
        }
        // Tested after the components, so a selectable on the canvas object itself still counts
        // but nothing above it does.
        if (o == &canvasObject) break;
    }
    return nullptr;
}

}  // namespace

UiHit raycastUi(Scene& scene, vec2 screenPoint) {
    GameObject* top = nullptr;
    const Canvas* topCanvas = nullptr;
    for (Canvas* canvas : Canvas::roots(scene, CanvasRenderMode::ScreenSpace)) {
        // Layout boxes are in canvas units: at a scale factor of 0.5 the pixel (270, 480) becomes
        // (540, 960).
        const vec2 p = screenPoint / canvas->scaleFactor();
        // Later in draw order is on top, so the last hit wins.
        visitUiTree(canvas->gameObject(), canvasRootNode(*canvas),
                    [&](const GameObject& object, const UiNode& node) {
                        if (takesPointer(object) && node.canvasRect().contains(p)) {
                            top = const_cast<GameObject*>(&object);
                            topCanvas = canvas;
                        }
                    });
    }
    UiHit hit;
    hit.object = top;
    // The handler may stay null while an object is hit, as over a plain panel; the hit still
    // counts as being over the interface.
    if (top) hit.handler = handlerFor(*top, topCanvas->gameObject());
    return hit;
}

EventSystem* EventSystem::current(Scene& scene) {
    return scene.system<UiRegistry>().eventSystem();
}

void EventSystem::awake() {
    scene().system<UiRegistry>().add(*this);
}

bool EventSystem::isPointerOverGameObject() const {
    return static_cast<bool>(raycastUi(scene(), scene().input().pointerPosition()));
}

// A finger that is not among the current touches gives false.
bool EventSystem::isPointerOverGameObject(int fingerId) const {
    for (const Touch& t : scene().input().touches()) {
        if (t.fingerId == fingerId) return static_cast<bool>(raycastUi(scene(), t.position));
    }
    return false;
}

GameObject* EventSystem::currentSelectedGameObject() const {
    readPointer();
    GameObject* o = selected_.get();
    // An inactive selection is hidden, not forgotten: it is reported again if the object is
    // reactivated before the selection changes.
    return (o && o->activeInHierarchy()) ? o : nullptr;
}

void EventSystem::setSelectedGameObject(GameObject* object) {
    // The frame's press must be applied first, or a later read in the same frame would overwrite
    // the selection set here.
    readPointer();
    selected_ = object;
}

Selectable* EventSystem::pressed() const {
    readPointer();
    Selectable* s = pressed_.get();
    return (s && s->acceptsPointer()) ? s : nullptr;
}

void EventSystem::readPointer() const {
    const long frame = scene().time().frameCount;
    if (readFrame_ == frame) return;
    readFrame_ = frame;
    // Events that were not delivered in an earlier frame are dropped here instead of arriving
    // late.
    downOn_.reset();
    clicked_.reset();
    dragged_.reset();

    const Input& input = scene().input();
    const vec2 at = input.pointerPosition();
    if (input.pointerDown()) {
        const UiHit hit = raycastUi(scene(), at);
        // Records a hit on any element, even one without a willing handler, because update uses it
        // to decide whether the scene behind may be tapped.
        pressedOverUi_ = static_cast<bool>(hit);
        Selectable* target = (hit.handler && hit.handler->acceptsPointer()) ? hit.handler : nullptr;
        pressed_ = target;
        downOn_ = target;
        selected_ = target ? &target->gameObject() : nullptr;
        return;
    }
    Selectable* held = pressed_.get();
    // Only the local pointer is cleared, so a widget that accepts the pointer again before the
    // release resumes its drag and can still be clicked.
    if (held && !held->acceptsPointer()) held = nullptr;
    if (input.pointerUp()) {
        if (held) {
            dragged_ = held;  // the release point counts for a slider
            // Handlers are compared, not hit objects, so pressing a button's label and releasing
            // on its background is a click.
            if (raycastUi(scene(), at).handler == held) clicked_ = held;
        }
        pressed_.reset();
        return;
    }
    if (!input.pointerHeld()) {
        pressed_.reset();  // a release this object never saw
        return;
    }
    dragged_ = held;
}

void EventSystem::update() {
    readPointer();
    const vec2 at = scene().input().pointerPosition();
    // Read the pending events out first: a callback may destroy widgets or
    // read the pointer state again.
    const Ref<Selectable> down = downOn_;
    const Ref<Selectable> dragged = dragged_;
    const Ref<Selectable> clicked = clicked_;
    downOn_.reset();
    clicked_.reset();
    dragged_.reset();
    // A widget whose listener throws is switched off alone; the event system
    // (and with it every other tap) keeps answering.
    if (Selectable* s = down.get(); s && s->acceptsPointer())
        scene().runHook(*s, "pointerDown", [&] { s->pointerDown(at); });
    // Each widget is looked up and tested again just before its call, since an earlier callback
    // may have destroyed or disabled it. On a release the drag goes first, so the final position
    // is applied before the click.
    if (Selectable* s = dragged.get(); s && s->acceptsPointer())
        scene().runHook(*s, "pointerDrag", [&] { s->pointerDrag(at); });
    if (Selectable* s = clicked.get(); s && s->acceptsPointer())
        scene().runHook(*s, "pointerClick", [&] { s->pointerClick(); });
    // The scene is tapped on the press, after the widget callbacks, and by default even when the
    // press was over the interface.
    if (scene().input().pointerDown() && !(sceneTapsBlockedByUi && pressedOverUi_)) tapScene();
}

void EventSystem::tapScene() {
#if STEPSTONE_UI_SCENE_TAPS
    Camera* camera = Camera::main(scene());
    if (!camera) return;
    const Ray ray = camera->screenPointToRay(scene().input().pointerPosition());
    // A layer must be in both masks: 0b0110 & 0b0011 leaves only 0b0010.
    const auto hit = scene().system<PhysicsWorld>().raycast(
        ray, kFloatMax, camera->cullingMask & sceneTapLayerMask, true);
    if (!hit || !hit->collider) return;
    GameObject& object = hit->collider->gameObject();
    // The components are gathered before any call because onTap may add or remove some, which
    // would upset a loop over the object's own list.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        Component* c = r.get();
        if (c && c->isActiveAndEnabled()) c->scene().runHook(*c, "onTap", [&] { c->onTap(); });
    }
#endif
}

}  // namespace eng
