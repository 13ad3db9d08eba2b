/*
 * Keeps a scene's live renderers, cameras and lights, plus a small cache of which component types
 * contribute to frames. Cameras and lights stay sorted by serial at the price of a search;
 * renderers give up order for constant-time removal through the index stored in each one.
 */
#include "engine/view/view_registry.h"

#include <algorithm>

#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/render_frame.h"

namespace eng {

namespace {
template <class T>
void insertBySerial(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) != list.end()) return;
    // A camera with serial 2 that returns goes between 1 and 3, not to the end.
    auto at = std::upper_bound(list.begin(), list.end(), item.serial(),
                               [](uint64_t s, const T* other) { return s < other->serial(); });
    list.insert(at, &item);
}

template <class T>
void erase(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
}  // namespace

ViewRegistry::ViewRegistry(Scene& /*scene*/)
    : defaultMaterial_(makeMaterial("default", vec4(1.0f))) {}

void ViewRegistry::add(MeshRenderer& r) {
    // The stored index counts only if its slot holds this renderer: a fresh one says 0, which may
    // belong to another.
    if (r.registryIndex_ < renderers_.size() && renderers_[r.registryIndex_] == &r) return;
    r.registryIndex_ = renderers_.size();
    renderers_.push_back(&r);
}

void ViewRegistry::remove(MeshRenderer& r) {
    const size_t i = r.registryIndex_;
    if (i >= renderers_.size() || renderers_[i] != &r) return;
    // Removing A from A, B, C puts C in slot 0, so C's stored index must become 0 before the pop.
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = i;
    renderers_.pop_back();
}

bool ViewRegistry::contributes(const std::type_info& type, const Component& sample) {
    const auto bits = reinterpret_cast<uintptr_t>(&type);
    TypeSlot& slot = contributorTypes_[(bits >> 4 ^ bits >> 12) % contributorTypes_.size()];
    if (slot.type != &type) {
        slot.type = &type;
        slot.contributes = dynamic_cast<const RenderContributor*>(&sample) != nullptr;
    }
    return slot.contributes;
}

void ViewRegistry::add(Camera& c) {
    insertBySerial(cameras_, c);
}
void ViewRegistry::remove(Camera& c) {
    erase(cameras_, c);
}
void ViewRegistry::add(Light& l) {
    insertBySerial(lights_, l);
}
void ViewRegistry::remove(Light& l) {
    erase(lights_, l);
}

}  // namespace eng
