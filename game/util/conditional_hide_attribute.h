#pragma once

#include <string>
#include <utility>

namespace game {

// Marks a tuning field as shown in a scene editor only when another field (a
// switch) is on; `HideInInspector` hides it instead of greying it out. Data for
// tools only: nothing reads it in play.
struct ConditionalHideAttribute {
    std::string ConditionalSourceField;
    bool HideInInspector = false;

    ConditionalHideAttribute() = default;
    explicit ConditionalHideAttribute(std::string field)
        : ConditionalSourceField(std::move(field)) {}
    ConditionalHideAttribute(std::string field, bool hide)
        : ConditionalSourceField(std::move(field)), HideInInspector(hide) {}
};

}  // namespace game
