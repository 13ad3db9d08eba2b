/*
 * Cuts both texts into characters and tags once, in the constructor, so that at() just joins
 * pieces: the settled start of the target, a tail of old characters or digits, then the target's
 * remaining tags.
 */
#include "engine/motion/text_morph.h"

#include <cmath>

#include "engine/core/random.h"

namespace eng {

std::vector<TextMorph::Token> TextMorph::split(std::string_view s, bool richText) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        if (richText && s[i] == '<') {
            // A tag runs to the next '>' with no '<' in between; a stray '<' is a
            // character like any other.
            size_t j = i + 1;
            while (j < s.size() && s[j] != '>' && s[j] != '<') ++j;
            // The last test leaves "<>" as two plain characters.
            if (j < s.size() && s[j] == '>' && j > i + 1) {
                out.push_back({std::string(s.substr(i, j - i + 1)), true});
                i = j + 1;
                continue;
            }
        }
        // UTF-8 continuation bytes have the form 10xxxxxx, so this takes in the rest of the code
        // point.
        size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back({std::string(s.substr(i, j - i)), false});
        i = j;
    }
    return out;
}

TextMorph::TextMorph(std::string_view from, std::string_view to, bool richText)
    : to_(to), toTokens_(split(to, richText)) {
    for (const Token& t : toTokens_) {
        if (!t.tag) ++toVisible_;
    }
    for (Token& t : split(from, richText)) {
        if (!t.tag) fromChars_.push_back(std::move(t.text));
    }
}

std::string TextMorph::at(float progress, Random* scramble) const {
    if (progress >= 1.0f) return to_;
    if (progress < 0.0f) progress = 0.0f;
    // The small allowance keeps a third of three characters from rounding to none.
    const size_t settled = std::min(
        toVisible_,
        static_cast<size_t>(std::floor(progress * static_cast<float>(toVisible_) + 1e-4f)));

    // From "abc" to "wxyz" at 0.5, two characters are settled and the result is "wxc".
    std::string out;
    size_t seen = 0;
    size_t k = 0;
    for (; k < toTokens_.size(); ++k) {
        const Token& t = toTokens_[k];
        if (!t.tag) {
            // Leaves k at the first unsettled character; tags before it are already written, and
            // the last loop goes on from here without repeating them.
            if (seen == settled) break;
            ++seen;
        }
        out += t.text;
    }
    if (scramble) {
        for (size_t n = settled; n < toVisible_; ++n) {
            out += static_cast<char>('0' + scramble->range(0, 10));
        }
    } else {
        // Adds nothing when the old text is no longer than the settled part.
        for (size_t n = settled; n < fromChars_.size(); ++n) out += fromChars_[n];
    }
    for (; k < toTokens_.size(); ++k) {
        if (toTokens_[k].tag) out += toTokens_[k].text;
    }
    return out;
}

}  // namespace eng
