/*
 * Builds the glyph atlas and the sprites on demand and keeps them until the font settings change,
 * which ends references handed out earlier.
 */
#include "engine/ui/ui_assets.h"

namespace eng {

void UiAssets::setFontSettings(GlyphAtlas::Settings settings) {
    settings_ = std::move(settings);
    atlas_.reset();
    // The sprites were drawn with the old atlas's bold font.
    sprites_.reset();
}

const GlyphAtlas& UiAssets::atlas() {
    if (!atlas_) atlas_ = std::make_unique<GlyphAtlas>(settings_);
    return *atlas_;
}

const SpriteFactory& UiAssets::sprites() {
    if (!sprites_) sprites_ = std::make_unique<SpriteFactory>(atlas().font(true));
    return *sprites_;
}

}  // namespace eng
