// The web platform's pure parts, on the desktop: the page's touches and mouse
// through the mapper into the engine's input, and the saved progress's record
// format between the game and the page's IndexedDB code.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/web/browser_store.h"
#include "engine/platform/web/touch_mapper.h"

using namespace eng;

namespace {

using Kind = Input::Taken::Kind;

// What reached the engine, one line an event, so that a whole gesture reads
// as one expectation. The engine takes a frame's pointer events and touches in
// separately, so each keeps its own order.
std::string describe(const Input::Taken& t) {
    const std::string at = "(" + std::to_string(std::lround(t.position.x)) + "," +
                           std::to_string(std::lround(t.position.y)) + ")";
    switch (t.kind) {
        case Kind::PointerDown:
            return "down" + at;
        case Kind::PointerMove:
            return "move" + at;
        case Kind::PointerUp:
            return "up" + at;
        case Kind::Touch:
            break;
    }
    const char* phase = t.phase == TouchPhase::Began      ? "began"
                        : t.phase == TouchPhase::Moved    ? "moved"
                        : t.phase == TouchPhase::Ended    ? "ended"
                        : t.phase == TouchPhase::Canceled ? "canceled"
                                                          : "stationary";
    return "touch" + std::to_string(t.fingerId) + " " + phase + at;
}

class WebInput : public ::testing::Test {
  protected:
    // A phone of 360 x 640 CSS pixels at 2 device pixels each.
    void SetUp() override {
        mapper.setCanvas(360, 640, 2.0);
        input.setObserver([this](const Input::Taken& t) {
            (t.kind == Kind::Touch ? touches : pointer).push_back(describe(t));
        });
    }
    // Takes in every event pushed so far, as the next frames do.
    void frames(int count = 4) {
        for (int i = 0; i < count; ++i) input.beginFrame();
    }
    using Lines = std::vector<std::string>;
    TouchMapper mapper;
    Input input;
    Lines pointer, touches;
};

TEST_F(WebInput, CssPixelsFromTheTopLeftBecomeDrawablePixelsFromTheBottomLeft) {
    struct Case {
        double x, y;
        vec2 screen;
    } cases[] = {
        {0, 0, {0, 1280}},      // top-left corner
        {360, 640, {720, 0}},   // bottom-right corner
        {90, 160, {180, 960}},  // a quarter in
        {-5, 700, {0, 0}},      // outside the canvas: held at its edge
        {400, -20, {720, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(mapper.toScreen(c.x, c.y), c.screen);
    }
}

TEST_F(WebInput, ATapByOneFingerIsATouchAndAPointerPressAtTheSameSpot) {
    mapper.touchStart(77, 90, 160, input);
    mapper.touchEnd(77, 90, 160, false, input);
    frames();
    EXPECT_EQ(touches, (Lines{"touch0 began(180,960)", "touch0 ended(180,960)"}));
    EXPECT_EQ(pointer, (Lines{"down(180,960)", "up(180,960)"}));
    EXPECT_EQ(mapper.fingersDown(), 0);
}

TEST_F(WebInput, OnlyTheFirstFingerMovesThePointerAndFreedIdsAreReused) {
    mapper.touchStart(500, 10, 10, input);  // browser ids are arbitrary
    mapper.touchStart(501, 100, 100, input);
    mapper.touchMove(501, 110, 100, input);  // second finger: a touch only
    mapper.touchMove(500, 20, 10, input);
    mapper.touchEnd(500, 20, 10, false, input);
    mapper.touchStart(502, 50, 50, input);  // takes the freed id 0, not the pointer
    frames();
    EXPECT_EQ(touches,
              (Lines{"touch0 began(20,1260)", "touch1 began(200,1080)", "touch1 moved(220,1080)",
                     "touch0 moved(40,1260)", "touch0 ended(40,1260)", "touch0 began(100,1180)"}));
    EXPECT_EQ(pointer, (Lines{"down(20,1260)", "move(40,1260)", "up(40,1260)", "down(100,1180)"}));
}

TEST_F(WebInput, TheMouseIsThePointerUnlessAFingerHoldsIt) {
    mapper.mouseDown(10, 10, input);
    mapper.mouseMove(20, 10, input);
    mapper.mouseUp(20, 10, input);
    mapper.mouseUp(20, 10, input);  // a second release without a press is dropped
    mapper.touchStart(1, 30, 30, input);
    mapper.mouseDown(40, 40, input);  // a stray mouse copy of the touch
    mapper.mouseMove(40, 40, input);
    mapper.touchEnd(1, 30, 30, false, input);
    frames();
    EXPECT_EQ(touches, (Lines{"touch0 began(60,1220)", "touch0 ended(60,1220)"}));
    EXPECT_EQ(pointer, (Lines{"down(20,1260)", "move(40,1260)", "up(40,1260)", "down(60,1220)",
                              "up(60,1220)"}));
}

TEST_F(WebInput, LosingThePageLiftsEveryFingerAndTheButton) {
    mapper.touchStart(4, 30, 30, input);
    mapper.touchStart(5, 60, 60, input);
    mapper.cancelAll(input);
    mapper.touchMove(4, 31, 31, input);  // the browser's late events of lifted fingers
    mapper.touchEnd(5, 60, 60, false, input);
    frames();
    EXPECT_EQ(touches, (Lines{"touch0 began(60,1220)", "touch1 began(120,1160)",
                              "touch0 canceled(60,1220)", "touch1 canceled(120,1160)"}));
    EXPECT_EQ(pointer, (Lines{"down(60,1220)", "up(60,1220)"}));
    EXPECT_EQ(mapper.fingersDown(), 0);
}

TEST(WebStoreRecords, EveryKindOfChangeGoesToThePageInOrder) {
    const StoreBatch batch = {
        {StoreChange::Kind::Set, "Coins", int32_t{-12}},
        {StoreChange::Kind::Set, "PlayerX", 2.5f},
        {StoreChange::Kind::Set, "Name", std::string("a \"quoted\"\nline")},
        {StoreChange::Kind::Erase, "Old", {}},
        {StoreChange::Kind::EraseAll, "", {}},
        {StoreChange::Kind::Set, "Gone", std::numeric_limits<float>::quiet_NaN()},
        {StoreChange::Kind::Set, "Far", -std::numeric_limits<float>::infinity()},
    };
    EXPECT_EQ(BrowserStore::encode(batch),
              R"([["set","Coins","int",-12],["set","PlayerX","float",2.5],)"
              R"(["set","Name","string","a \"quoted\"\nline"],["erase","Old"],["clear"],)"
              R"(["set","Gone","float","nan"],["set","Far","float","-inf"]])");
}

TEST(WebStoreRecords, ValuesReadBackAsTheyWereWritten) {
    const std::string text =
        R"([["Coins","int",2147483647],["PlayerX","float",0.1],["Name","string","é"],)"
        R"(["Gone","float","nan"],["Far","float","inf"],["Whole","float",3]])";
    const auto values = BrowserStore::decode(text);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0], (std::pair<std::string, StoreValue>{"Coins", int32_t{2147483647}}));
    // A float written as a JS number comes back as the same float.
    EXPECT_EQ(values[1], (std::pair<std::string, StoreValue>{"PlayerX", 0.1f}));
    EXPECT_EQ(values[2], (std::pair<std::string, StoreValue>{"Name", std::string("é")}));
    EXPECT_TRUE(std::isnan(std::get<float>(values[3].second)));
    EXPECT_EQ(std::get<float>(values[4].second), std::numeric_limits<float>::infinity());
    EXPECT_EQ(values[5], (std::pair<std::string, StoreValue>{"Whole", 3.0f}));
}

TEST(WebStoreRecords, RecordsOfAnUnknownShapeAreSkippedAndNamed) {
    const std::string text =
        R"([["Big","int",2147483648],["Typed","bool",true],["Odd","float","x"],)"
        R"(["Kept","int",1],"junk"])";
    std::vector<std::string> skipped;
    const auto values = BrowserStore::decode(text, &skipped);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "Kept");
    EXPECT_EQ(skipped, (std::vector<std::string>{"Big", "Typed", "Odd", "\"junk\""}));
}

TEST(WebStoreRecords, TextThatIsNoListOfRecordsIsAnError) {
    for (const char* text : {"", "{", R"({"Coins":1})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(BrowserStore::decode(text), std::runtime_error);
    }
}

}  // namespace
