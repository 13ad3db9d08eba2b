#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

// One TrueType face read from a file. Metrics are in ems (multiply by the font
// size); rasterised bitmaps are 8-bit coverage, rows top to bottom.
class Font {
  public:
    // Throws std::runtime_error naming the path when the file is missing or is
    // not a font.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    bool hasGlyph(int codepoint) const;

    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, negative
    float lineGap() const { return lineGap_; }
    float advance(int codepoint) const;
    float kerning(int left, int right) const;

    struct Bitmap {
        int width = 0;
        int height = 0;
        int xOffset = 0;  // from the pen position to the left column, pixels
        int yOffset = 0;  // from the baseline to the top row, pixels, y down
        std::vector<unsigned char> coverage;
    };
    Bitmap rasterize(int codepoint, float emPixels) const;

    // For the glyph atlas, which packs straight from the face.
    const unsigned char* data() const { return bytes_.data(); }

  private:
    struct Face;
    std::string path_;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Face> face_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
};

}  // namespace eng
