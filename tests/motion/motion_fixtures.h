#pragma once

// Small stand-ins for the widgets and characters the motion code works on.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace motion_test {

// Anything with a colour, as a UI image is.
class Tinted : public eng::Component {
  public:
    eng::vec4 color() const { return color_; }
    void setColor(eng::vec4 c) { color_ = c; }

  private:
    eng::vec4 color_{0.2f, 0.4f, 0.6f, 1.0f};
};

// Anything with a text, as a UI text is.
class Label : public eng::Component {
  public:
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

  private:
    std::string text_;
};

// Writes down every message it gets, with the game time it came at.
class MessageLog : public eng::Component {
  public:
    struct Entry {
        std::string message;
        double time;
    };
    bool onMessage(std::string_view name) override {
        entries.push_back({std::string(name), scene().time().time});
        if (onEach) onEach(name);
        return true;
    }
    int count(std::string_view name) const {
        int n = 0;
        for (const Entry& e : entries) n += e.message == name ? 1 : 0;
        return n;
    }
    std::vector<Entry> entries;
    std::function<void(std::string_view)> onEach;
};

}  // namespace motion_test
