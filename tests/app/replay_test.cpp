// Recording a session and playing it back: the replay ends in the same state,
// byte for byte, whether the session started fresh or from saved progress,
// and whether its taps came from the player or (auto play) from the game.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/recording.h"
#include "app/state_dump.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/rect_transform.h"
#include "game/dice/dice_manager.h"
#include "game/shell/auto_play_driver.h"
#include "tests/app/app_run.h"

namespace {

// Copies the text without the lines that begin with the given start, keeping the newlines of the
// others. Used to take the closing frame count out of a good recording.
std::string withoutLine(const std::string& text, const std::string& start) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // The newline is kept with its line. A last line without one runs to the end of the text,
        // and the step below then ends the loop.
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at + 1);
        // rfind with position 0 can only match at the start of the line, so the same words further
        // in do not remove it.
        if (line.rfind(start, 0) != 0) out += line;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

}  // namespace

TEST_F(Stepstone, ThirtyGuidedTurnsReplayToTheSameState) {
    const fs::path rec = dir / "thirty.jsonl";
    const Outcome played = run("--headless --autoplay 30 --guided --record '" + rec.string() +
                               "' --dump-state '" + (dir / "played.json").string() + "'");
    ASSERT_EQ(played.status, 0) << played.err << played.out;
    ASSERT_NE(played.out.find("autoplay: 30 of 30 turns played"), std::string::npos);
    // The replay gets neither --autoplay nor --guided: what is played has to come out of the
    // recording.
    const Outcome replayed = run("--headless --replay '" + rec.string() + "' --dump-state '" +
                                 (dir / "replayed.json").string() + "'");
    ASSERT_EQ(replayed.status, 0) << replayed.err << replayed.out;
    const std::string a = readFile(dir / "played.json");
    // Guards the comparison below, which two empty files would also pass.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(readFile(dir / "replayed.json"), a);
}

// A session that starts from progress saved by an earlier one: the recording
// carries that progress, and the replay neither needs the file nor touches it.
TEST_F(Stepstone, AReplayStartsFromTheRecordedProgressAndLeavesTheSaveAlone) {
    const fs::path save = dir / "progress.db";
    const fs::path rec = dir / "later.jsonl";
    // The first session exists only to leave progress behind; the second one opens the same save
    // and is the one recorded.
    ASSERT_EQ(run("--headless --autoplay 12 --guided --save '" + save.string() + "'").status, 0);
    const Outcome played =
        run("--headless --autoplay 15 --guided --seed 9 --save '" + save.string() + "' --record '" +
            rec.string() + "' --dump-state '" + (dir / "played.json").string() + "'");
    ASSERT_EQ(played.status, 0) << played.err << played.out;
    const std::string saved = readFile(save);
    // With the save gone, a replay that relied on it would start from different progress, and one
    // that wrote to it would bring the file back, which is checked below.
    fs::remove(save);
    const Outcome replayed = run("--headless --replay '" + rec.string() + "' --dump-state '" +
                                 (dir / "replayed.json").string() + "'");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(readFile(dir / "replayed.json"), readFile(dir / "played.json"));
    EXPECT_FALSE(fs::exists(save)) << "the replay wrote a save of its own";
    EXPECT_FALSE(saved.empty());
}

// A window's frames last as long as they last: the recording keeps each one,
// and both a headless and a windowed replay use them.
TEST_F(Stepstone, AWindowSessionReplaysWithItsOwnFrameTimes) {
    skipWithoutOffscreenGl();
    const fs::path rec = dir / "window.jsonl";
    const Outcome played =
        run("--frames 60 --size 90x160 --mute --in-memory --record '" + rec.string() +
                "' --dump-state '" + (dir / "played.json").string() + "'",
            "SDL_VIDEODRIVER=offscreen");
    // Only this one message leads to a skip. Any other failure goes on to the assertion below and
    // counts as a real one.
    if (played.status == 1 && played.err.find("cannot open a window") != std::string::npos) {
        GTEST_SKIP() << "SDL has no offscreen video driver here: " << played.err;
    }
    ASSERT_EQ(played.status, 0) << played.err;
    // The recording has to hold frame times of its own, otherwise neither replay could repeat
    // steps of uneven length.
    EXPECT_NE(readFile(rec).find("\"dt\""), std::string::npos);
    const Outcome headless = run("--headless --replay '" + rec.string() + "' --dump-state '" +
                                 (dir / "headless.json").string() + "'");
    ASSERT_EQ(headless.status, 0) << headless.err;
    // The replaying window has frame durations of its own, which must give way to the recorded
    // ones for the state to match.
    const Outcome window = run("--mute --replay '" + rec.string() + "' --dump-state '" +
                                   (dir / "window.json").string() + "'",
                               "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(window.status, 0) << window.err;
    const std::string a = readFile(dir / "played.json");
    EXPECT_EQ(readFile(dir / "headless.json"), a);
    EXPECT_EQ(readFile(dir / "window.json"), a);
}

TEST_F(Stepstone, ABrokenRecordingOrAnotherIslandIsRefusedWithTheReason) {
    const fs::path rec = dir / "short.jsonl";
    ASSERT_EQ(run("--headless --autoplay 2 --record '" + rec.string() + "'").status, 0);
    const std::string good = readFile(rec);
    const fs::path island = dir / "island.json";
    fs::copy_file(fs::path(STEPSTONE_CONTENT_DIR) / "island.json", island);
    // White space after the closing brace changes nothing in the JSON, so the refusal has to rest
    // on the bytes of the file, not on the parsed island.
    std::ofstream(island, std::ios::app) << "\n";  // the same island, one byte longer

    struct Case {
        const char* what;
        std::string text;
        std::string extra;  // more flags
        std::string expect;
    };
    const Case cases[] = {
        {"cut short", withoutLine(good, "{\"frames\""), "", "ends without its frame count"},
        {"a broken line",
         good.substr(0, good.find('\n') + 1) + "[3, \"down\", 1\n" +
             good.substr(good.find('\n') + 1),
         "", "line 2: not JSON"},
        {"an unknown event",
         good.substr(0, good.find('\n') + 1) + "[3, \"wave\", 1, 2]\n" +
             good.substr(good.find('\n') + 1),
         "", "line 2: unknown kind 'wave'"},
        {"not a recording", "{\"hello\": 1}\n", "", "line 1: not a stepstone recording"},
        {"a number past any double", "{\"recording\": 1E999}\n", "", "line 1: not JSON"},
        {"another island", good, "--island '" + island.string() + "'",
         "was made on another island"},
    };
    for (const Case& c : cases) {
        const fs::path f = dir / "case.jsonl";
        // Rewritten for each case; the temporary stream closes with the statement, before the
        // program opens the file.
        std::ofstream(f, std::ios::trunc) << c.text;
        const Outcome r = run("--headless --replay '" + f.string() + "' " + c.extra);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << c.what << ": " << r.err;
        // Besides the reason, the message has to name the recording, even in the case where the
        // island is what differs.
        EXPECT_NE(r.err.find(f.string()), std::string::npos) << c.what << ": " << r.err;
    }
}

// In-process: the player turns auto play on with its button and lets it play;
// the recording holds only the player's own taps, and the game makes auto
// play's again on replay, to the same state.
TEST(Replay, AutoPlaysOwnTapsAreMadeAgainOnReplay) {
    // This test runs without the Stepstone fixture and makes its own folder; the process id keeps
    // test processes running at the same time apart.
    const fs::path dir =
        fs::temp_directory_path() / ("stepstone-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path rec = dir / "auto.jsonl";
    // Builds the island anew on each call, so both scenes load the same content and share no
    // objects.
    auto build = [] {
        return content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json"));
    };
    constexpr float dt = 1.0f / 60.0f;
    std::string played;
    {
        // The block ends this scene's life before the replay makes its own. The game objects are
        // reached through static Instance members, which two living scenes would have to share.
        eng::Scene scene(5);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        app::Recording header;
        // Must equal the seed given to the scene above, since the replay builds its scene from the
        // recorded one.
        header.seed = 5;
        header.width = 540;
        header.height = 960;
        header.frameTime = dt;
        header.island = "fixture";
        app::Recorder recorder(rec, header);
        // Attached before the load and the first tick, so the recording covers the session from
        // its beginning.
        recorder.attach(scene);
        scene.load(build());
        // About 3.3 seconds of game time pass before the button is looked up and pressed.
        for (int i = 0; i < 200; ++i) scene.tick(dt);
        eng::GameObject* button = scene.find("AutoButton", true);
        ASSERT_NE(button, nullptr);
        const eng::vec2 at = button->getComponent<eng::RectTransform>()->screenRect().center();
        // Press and release go in before separate ticks, so the scene sees the button held for one
        // frame and let go in the next. These are the two events counted further down.
        scene.input().pushPointerDown(at);
        scene.tick(dt);
        scene.input().pushPointerUp(at);
        scene.tick(dt);
        ASSERT_TRUE(game::AutoPlayDriver::Instance->isOn());
        // It plays until its walk brings up the market's panel, which hands the turns back.
        for (int i = 0; i < 60 * 40; ++i) scene.tick(dt);
        EXPECT_EQ(game::AutoPlayDriver::Instance->stopReason(), "shop");
        EXPECT_GE(game::DiceManager::Instance->DiceTap, 2) << "auto play made turns";
        // The frame count closes the recording and tells the replay how many ticks to run; here
        // the session makes 200 + 2 + 2400 = 2602 of them. A recording without it is refused, as
        // the test above shows.
        recorder.finish(scene.time().frameCount);
        app::dumpState(scene, dir / "played.json");
        played = readFile(dir / "played.json");
    }
    const app::Recording r = app::readRecording(rec);
    // Auto play made turns of its own in this session, yet its taps must stay out of the file: the
    // replayed game makes them again, and recorded ones would then arrive twice.
    EXPECT_EQ(r.events.size(), 2u) << "only the player's press and release are recorded";
    {
        eng::Scene scene(r.seed);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        scene.load(build());
        app::Replayer replayer(r);
        // beforeTick is evaluated as the argument, so it has done its work before the tick begins,
        // and what it returns is the length of that tick. The order matters: a tap handed over one
        // tick late would shift what follows.
        for (long i = 0; i < r.frames; ++i) scene.tick(replayer.beforeTick(scene, dt));
        app::dumpState(scene, dir / "replayed.json");
    }
    // Equal text means that the press and release alone, with the same seed and steps, led auto
    // play through the same turns.
    EXPECT_EQ(readFile(dir / "replayed.json"), played);
    fs::remove_all(dir);
}
