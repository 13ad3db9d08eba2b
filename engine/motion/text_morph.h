#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Random;

// The in-between texts of a text tween. Part-way through, the first characters
// of the target are settled and the rest still shows the old text (or, when
// scrambling, random digits, one per unsettled character of the target).
//
// Characters are UTF-8 code points. With rich text, markup tags such as
// "<color=#fff>" or "</b>" count as no characters: the settled part keeps the
// target's tags in place and every tag of the target that lies beyond the cut is
// appended, so the markup of an in-between text is always balanced. Tags of the
// old text are dropped from its unsettled tail for the same reason.
class TextMorph {
  public:
    TextMorph(std::string_view from, std::string_view to, bool richText);

    // The text at `progress` in [0, 1]; exactly the target at 1 and beyond.
    // `scramble` (the scene's generator) replaces the unsettled tail by digits.
    std::string at(float progress, Random* scramble = nullptr) const;

    const std::string& target() const { return to_; }
    // Characters of the target, tags not counted.
    size_t targetLength() const { return toVisible_; }

  private:
    struct Token {
        std::string text;
        bool tag = false;
    };
    static std::vector<Token> split(std::string_view s, bool richText);

    std::string to_;
    std::vector<Token> toTokens_;
    std::vector<std::string> fromChars_;  // visible characters of the old text
    size_t toVisible_ = 0;
};

}  // namespace eng
