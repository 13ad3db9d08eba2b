#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/sprite.h"

namespace eng {

class Font;

// Resource kinds with an icon, in the order the game's stock lists them.
enum class ResourceIcon { Log, Stone, Apple, IronOre, Plank, Brick, IronBar, Pie, Coin };
enum class ArrowDirection { Up, Down, Left, Right };

// Every picture the interface needs, drawn at start into one texture. The plain
// shapes (rounded rectangle, circle, ring, bar, arrows) are white so an image's
// colour tints them; the rounded rectangle and the bar carry borders for
// sliced drawing. The hand, the icons and the dice faces have their own
// colours. Dice faces show pips from 1 to 6 and the number beyond.
class SpriteFactory {
  public:
    static constexpr int kMaxDiceFace = 12;

    // The font draws the numbers of the dice faces beyond six.
    explicit SpriteFactory(const Font& numberFont);

    const SpritePtr& roundedRect() const { return get("rounded_rect"); }
    const SpritePtr& circle() const { return get("circle"); }
    const SpritePtr& ring() const { return get("ring"); }
    const SpritePtr& bar() const { return get("bar"); }
    const SpritePtr& hand() const { return get("hand"); }
    const SpritePtr& arrow(ArrowDirection direction) const;
    const SpritePtr& icon(ResourceIcon icon) const;
    // Throws std::out_of_range for a value outside 1 to kMaxDiceFace.
    const SpritePtr& diceFace(int value) const;

    // By name ("circle", "icon_log", "dice_7", ...), for content files; null
    // when there is no such sprite.
    SpritePtr find(std::string_view name) const;
    std::vector<std::string> names() const;

    const TexturePtr& texture() const { return texture_; }

  private:
    const SpritePtr& get(std::string_view name) const;
    TexturePtr texture_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
};

}  // namespace eng
