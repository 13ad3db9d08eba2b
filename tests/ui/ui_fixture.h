/*
 * Builds canvases and rectangles directly in the scene, so that layouts can be written as plain
 * numbers. The positioning helpers all end in one function that creates the child object and
 * copies the box into its rectangle transform. References returned point to objects held by the
 * scene, so they must not outlive it.
 */
#pragma once

// A headless scene with a screen size and small helpers to build interface
// trees in tests.

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/testing/headless.h"

namespace ui_test {

// The defaults describe a 100 x 100 box centred on its parent.
struct Box {
    eng::vec2 anchorMin{0.5f};
    eng::vec2 anchorMax{0.5f};
    eng::vec2 pivot{0.5f};
    eng::vec2 position{0.0f};
    eng::vec2 sizeDelta{100.0f};
};

class UiScene : public testing_support::Headless {
  public:
    explicit UiScene(eng::vec2 screen = {1080.0f, 1920.0f}) { setScreen(screen); }

    void setScreen(eng::vec2 size) { scene.input().setScreenSize(size); }

    eng::Canvas& canvas(int sortOrder = 0, std::string name = "Canvas") {
        eng::GameObject& o = scene.createObject(std::move(name));
        o.addComponent<eng::RectTransform>();
        eng::Canvas& c = o.addComponent<eng::Canvas>();
        c.sortOrder = sortOrder;
        return c;
    }

    eng::GameObject& element(eng::GameObject& parent, const Box& box,
                             std::string name = "Element") {
        eng::GameObject& o = scene.createObject(std::move(name), &parent);
        eng::RectTransform& rt = o.addComponent<eng::RectTransform>();
        rt.anchorMin = box.anchorMin;
        rt.anchorMax = box.anchorMax;
        rt.pivot = box.pivot;
        rt.anchoredPosition = box.position;
        rt.sizeDelta = box.sizeDelta;
        return o;
    }
    // Lets a test pass the canvas itself; the parent is then the object that carries it.
    eng::GameObject& element(eng::Canvas& parent, const Box& box, std::string name = "Element") {
        return element(parent.gameObject(), box, std::move(name));
    }

    // A box of `size` with its bottom-left corner at `at`, anchored to the
    // parent's bottom-left.
    eng::GameObject& at(eng::GameObject& parent, eng::vec2 at, eng::vec2 size,
                        std::string name = "Element") {
        // With both anchors on the same corner the size delta is the full size, and the zero pivot
        // makes the position the bottom-left corner.
        return element(parent, {{0, 0}, {0, 0}, {0, 0}, at, size}, std::move(name));
    }
    eng::GameObject& at(eng::Canvas& parent, eng::vec2 p, eng::vec2 size,
                        std::string name = "Element") {
        return at(parent.gameObject(), p, size, std::move(name));
    }
};

}  // namespace ui_test
