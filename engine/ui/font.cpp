/*
 * Loads a whole font file into memory and answers metric and bitmap queries through stb_truetype.
 * The parsed face points into the loaded bytes, so they must stay unchanged for as long as the
 * face is used. Metrics are converted from font units to ems, while rasterize works in pixels.
 */
#include "engine/ui/font.h"

#include <fstream>
#include <stdexcept>

// The one place the stb implementations are compiled.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace eng {

struct Font::Face {
    stbtt_fontinfo info{};
    float unitsToEm = 0.0f;
};

Font::Font(const std::string& path) : path_(path), face_(std::make_unique<Face>()) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("font file not found or unreadable: " + path);
    // Read at its size in one go: kept for the font's life, with no spare room.
    const std::streamoff size = in.tellg();
    // An empty file or a failed size query leaves the buffer empty, which the offset check below
    // turns into the "not a TrueType font" error.
    if (size > 0) {
        bytes_.resize(static_cast<size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes_.data()), size)) {
            throw std::runtime_error("font file not found or unreadable: " + path);
        }
    }
    // Index 0 picks the first face when the file is a collection.
    const int offset = bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face_->info, bytes_.data(), offset)) {
        throw std::runtime_error("not a TrueType font: " + path);
    }
    // With 2048 units per em this is 1/2048, so an advance of 1024 units becomes 0.5 em.
    face_->unitsToEm = stbtt_ScaleForMappingEmToPixels(&face_->info, 1.0f);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    ascent_ = ascent * face_->unitsToEm;
    descent_ = descent * face_->unitsToEm;
    lineGap_ = gap * face_->unitsToEm;
}

// Defined here because unique_ptr needs the complete Face to delete it.
Font::~Font() = default;

bool Font::hasGlyph(int codepoint) const {
    // Glyph index 0 is the font's missing-glyph entry.
    return stbtt_FindGlyphIndex(&face_->info, codepoint) != 0;
}

float Font::advance(int codepoint) const {
    int adv = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&face_->info, codepoint, &adv, &bearing);
    return adv * face_->unitsToEm;
}

float Font::kerning(int left, int right) const {
    return stbtt_GetCodepointKernAdvance(&face_->info, left, right) * face_->unitsToEm;
}

Font::Bitmap Font::rasterize(int codepoint, float emPixels) const {
    Bitmap out;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, emPixels);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // The box is relative to the baseline with y down, so y0 is negative for a glyph that rises
    // above it.
    stbtt_GetCodepointBitmapBox(&face_->info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.xOffset = x0;
    out.yOffset = y0;
    // A blank glyph such as a space has an empty box and yields a bitmap with no coverage and zero
    // offsets.
    if (out.width <= 0 || out.height <= 0) return Bitmap{};
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    stbtt_MakeCodepointBitmap(&face_->info, out.coverage.data(), out.width, out.height, out.width,
                              scale, scale, codepoint);
    return out;
}

}  // namespace eng
