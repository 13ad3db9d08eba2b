#include "engine/ui/text_mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_assets.h"
#include "engine/ui/ui_registry.h"

namespace eng {

void TextMesh::buildQuads(UiAssets& assets, std::vector<UiQuad>& out) const {
    if (text_.empty()) return;
    const GlyphAtlas& atlas = assets.atlas();
    TextStyle style;
    style.fontSize = 1.0f;
    style.alignment = anchor;
    style.wrap = false;
    style.bold = bold;
    style.richText = richText;
    style.lineSpacing = lineSpacing;
    style.color = color_;
    // A box of no size at the origin: the alignment then puts the block's
    // anchor point on it.
    const TextLayout layout = layoutText(text_, style, UiRect{}, atlas);
    for (const GlyphQuad& g : layout.glyphs) {
        UiQuad q;
        q.min = g.rect.min;
        q.max = g.rect.max;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.color = g.color;
        q.texture = atlas.texture().get();
        out.push_back(q);
    }
}

void TextMesh::awake() {
    scene().system<UiRegistry>().add(*this);
}

mat4 TextMesh::worldMatrix() const {
    // Text x runs along the object's -x, as on world-space canvases.
    return glm::scale(transform().localToWorldMatrix(),
                      vec3(-characterSize, characterSize, characterSize));
}

}  // namespace eng
