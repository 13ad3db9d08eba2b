/*
 * Keeps one list of references per interface component type. The add overloads only append, and
 * every query goes through one helper that prunes its list and picks out the live entries.
 */
#include "engine/ui/ui_registry.h"

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_mesh.h"

namespace eng {

namespace {
template <class T>
std::vector<T*> live(std::vector<Ref<T>>& list) {
    // Dead references must go before the loop below dereferences them. Disabled components stay
    // listed and are merely left out of the result, so they reappear in their old place once
    // enabled.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    std::vector<T*> out;
    out.reserve(list.size());
    for (const Ref<T>& r : list) {
        if (r->isActiveAndEnabled()) out.push_back(r.get());
    }
    return out;
}
}  // namespace

void UiRegistry::add(Canvas& canvas) {
    canvases_.emplace_back(&canvas);
}
void UiRegistry::add(Selectable& selectable) {
    selectables_.emplace_back(&selectable);
}
void UiRegistry::add(TextMesh& textMesh) {
    textMeshes_.emplace_back(&textMesh);
}
void UiRegistry::add(EventSystem& events) {
    eventSystems_.emplace_back(&events);
}

std::vector<Canvas*> UiRegistry::canvases() const {
    return live(canvases_);
}
std::vector<Selectable*> UiRegistry::selectables() const {
    return live(selectables_);
}
std::vector<TextMesh*> UiRegistry::textMeshes() const {
    return live(textMeshes_);
}

EventSystem* UiRegistry::eventSystem() const {
    const std::vector<EventSystem*> all = live(eventSystems_);
    return all.empty() ? nullptr : all.front();
}

}  // namespace eng
