#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/sprites.h"

namespace eng {

// The interface's shared pictures: the glyph atlas and the procedural sprites
// of one scene, built on first use and kept through reloads. The font paths
// can be changed before the first text is drawn (or at any time: the atlas is
// baked again on the next use).
class UiAssets : public SceneSystem {
  public:
    explicit UiAssets(Scene& /*scene*/) {}

    void setFontSettings(GlyphAtlas::Settings settings);
    const GlyphAtlas::Settings& fontSettings() const { return settings_; }

    // Throw std::runtime_error naming the font file that cannot be read.
    const GlyphAtlas& atlas();
    const SpriteFactory& sprites();

    // Every text is drawn this much larger (the larger-text setting); a text
    // that would then overflow its box gives back as much as it must to fit.
    float textScale = 1.0f;

  private:
    GlyphAtlas::Settings settings_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<SpriteFactory> sprites_;
};

}  // namespace eng
