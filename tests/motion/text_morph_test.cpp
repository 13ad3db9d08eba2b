#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/core/random.h"
#include "engine/motion/text_morph.h"

using eng::Random;
using eng::TextMorph;

TEST(TextMorph, SettlesTheTargetOneCharacterAfterAnother) {
    struct Case {
        const char* from;
        const char* to;
        bool rich;
        float progress;
        const char* expected;
    };
    const Case cases[] = {
        {"100", "250", false, 0.0f, "100"},
        {"100", "250", false, 1.0f / 3.0f, "200"},
        {"100", "250", false, 2.0f / 3.0f, "250"},
        {"100", "250", false, 1.0f, "250"},
        // A longer old text keeps its tail until the end; a shorter one runs out.
        {"1000", "50", false, 0.5f, "5000"},
        {"7", "1234", false, 0.5f, "12"},
        // Code points, not bytes: "é" is one character.
        {"abc", "éèê", false, 1.0f / 3.0f, "ébc"},
        // Rich text: tags count as nothing and stay balanced; the old text's
        // tags are dropped from its tail.
        {"", "<b>120</b>", true, 0.34f, "<b>1</b>"},
        {"<i>999</i>", "<b>120</b>", true, 0.34f, "<b>199</b>"},
        {"", "<b>120</b>", true, 0.0f, "<b></b>"},
        // Without rich text a tag is just characters.
        {"", "<b>", false, 0.34f, "<"},
        // A lone '<' is a character even with rich text on.
        {"", "a<b", true, 0.34f, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " at " + std::to_string(c.progress));
        EXPECT_EQ(TextMorph(c.from, c.to, c.rich).at(c.progress), c.expected);
    }
}

TEST(TextMorph, ScramblingShowsRandomDigitsForEveryUnsettledCharacter) {
    Random random(7);
    const TextMorph morph("0", "<color=#fff>12345</color>", true);
    for (float p : {0.0f, 0.2f, 0.5f, 0.9f}) {
        SCOPED_TRACE(p);
        const std::string s = morph.at(p, &random);
        ASSERT_EQ(s.rfind("<color=#fff>", 0), 0u) << s;
        ASSERT_EQ(s.substr(s.size() - 8), "</color>") << s;
        const std::string body = s.substr(12, s.size() - 20);
        ASSERT_EQ(body.size(), 5u) << s;
        const size_t settled = static_cast<size_t>(p * 5.0f + 1e-4f);
        EXPECT_EQ(body.substr(0, settled), std::string("12345").substr(0, settled));
        for (char ch : body) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch))) << s;
    }
    EXPECT_EQ(morph.at(1.0f, &random), "<color=#fff>12345</color>");
}
