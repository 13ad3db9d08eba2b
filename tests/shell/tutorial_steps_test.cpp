// The scripted tutorial of a level scene: steps gated on the previous one, on
// the first shown level of a tutorial level, saved once finished.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/ui/text.h"
#include "game/shell/tutorial_steps.h"
#include "level_fixture.h"

using game::TutorialSteps;
using shell_test::LevelScene;

namespace {

// One tutorial level with three steps that record what they raise.
struct TutorialScene {
    LevelScene level;
    TutorialSteps* steps = nullptr;
    std::vector<std::string> raised;
    std::vector<std::string> lines;
    // Read when the scene is built, so change it before load().
    int stepCount = 3;

    explicit TutorialScene(bool tutorialLevel = true) {
        level.levels = 1;
        level.tutorialLevels = {tutorialLevel};
        // Runs at each scene load: a reload makes a new component, points steps at it and adds the
        // listeners again. It holds this, so a TutorialScene must stay where it was constructed.
        level.extra = [this](eng::Scene& s) {
            steps = &s.createObject("Tutorial").addComponent<TutorialSteps>();
            // The list needs its size before listeners are added, since an index outside it throws
            // std::out_of_range.
            steps->allEvents.resize(static_cast<size_t>(stepCount));
            for (int i = 0; i < stepCount; ++i) {
                const std::string n = std::to_string(i);
                steps->AddMethodCallsToStepStart(i, [this, n] { raised.push_back("start" + n); });
                steps->AddMethodCallsToStepFinish(i, [this, n] { raised.push_back("finish" + n); });
            }
        };
        // Collects the lines of the whole scene's log, so an empty list also shows that nothing
        // else was logged.
        level.scene().log().setSink([this](std::string_view l) { lines.emplace_back(l); });
    }

    eng::KeyValueStore& store() { return level.store(); }
    void load() {
        level.load();
        level.h.frame();
    }
    std::vector<int> flags() {
        std::vector<int> out;
        for (int i = 0; i < stepCount; ++i)
            out.push_back(store().getInt(TutorialSteps::stepKey(i)));
        return out;
    }
    void setFlags(const std::vector<int>& f) {
        // Works before load() too, which is how tests prepare a saved game; keys past the end of f
        // keep their value.
        for (size_t i = 0; i < f.size(); ++i) store().setInt(TutorialSteps::stepKey(int(i)), f[i]);
    }
    // Hides and shows the component again.
    void reshow() {
        steps->setEnabled(false);
        steps->setEnabled(true);
    }
};

using Strings = std::vector<std::string>;

}  // namespace

TEST(TutorialSteps, StepsRunInOrderAndEachIsSavedAndLoggedOnceFinished) {
    TutorialScene t;
    t.load();
    EXPECT_EQ(TutorialSteps::stepKey(0), "StepNumber0");

    // A step's gate is the saved flag of the step before it: step 1 asks for StepNumber0, which is
    // still 0.
    t.steps->CallCurrentStepStart(1);  // step 0 is not finished yet
    EXPECT_TRUE(t.raised.empty());

    t.steps->CallCurrentStepStart(0);
    t.steps->CallCurrentStepFinish(0);
    EXPECT_EQ(t.flags(), (std::vector<int>{1, 0, 0}));
    t.steps->CallCurrentStepFinish(0);  // once only
    t.steps->CallCurrentStepStart(0);
    t.steps->CallCurrentStepStart(2);  // step 1 is not finished yet

    t.steps->CallCurrentStepStart(1);
    t.steps->CallCurrentStepFinish(1);
    t.steps->CallCurrentStepStart(2);
    t.steps->CallCurrentStepFinish(2);
    EXPECT_EQ(t.raised, (Strings{"start0", "finish0", "start1", "finish1", "start2", "finish2"}));
    EXPECT_EQ(t.lines, (Strings{"Step Finished0", "Step Finished1", "Step Finished2"}));
    EXPECT_EQ(t.flags(), (std::vector<int>{1, 1, 1}));
}

TEST(TutorialSteps, AFinishedTutorialNeverRunsAgainNotEvenAfterAReload) {
    TutorialScene t;
    t.setFlags({1, 1, 1});
    t.load();
    t.reshow();
    EXPECT_EQ(t.flags(), (std::vector<int>{1, 1, 1}));
    // Step 3 lies past the list, yet the step before it is finished, so this also covers a request
    // whose gate would pass.
    for (int step : {0, 1, 2, 3}) {
        t.steps->CallCurrentStepStart(step);
        t.steps->CallCurrentStepFinish(step);
    }
    t.level.scene().reload();
    t.level.h.frame();
    t.steps->CallCurrentStepStart(0);
    EXPECT_TRUE(t.raised.empty());
    EXPECT_TRUE(t.lines.empty());
    EXPECT_EQ(t.flags(), (std::vector<int>{1, 1, 1}));
}

TEST(TutorialSteps, AnUnfinishedTutorialStartsAgainFromItsFirstStepWhenShown) {
    TutorialScene t;
    t.load();
    // Finishing does not need a start first: these two calls alone save flags 0 and 1.
    t.steps->CallCurrentStepFinish(0);
    t.steps->CallCurrentStepFinish(1);
    ASSERT_EQ(t.flags(), (std::vector<int>{1, 1, 0}));
    // Step 2 is still unfinished, so showing the component again clears all three flags, the two
    // finished ones included.
    t.reshow();
    EXPECT_EQ(t.flags(), (std::vector<int>{0, 0, 0}));

    // And the saved flags of a half-done tutorial are cleared at the next load.
    TutorialScene again;
    again.setFlags({1, 0, 0});
    again.load();
    EXPECT_EQ(again.flags(), (std::vector<int>{0, 0, 0}));
    again.steps->CallCurrentStepStart(1);
    EXPECT_TRUE(again.raised.empty());
}

TEST(TutorialSteps, NoStepRunsOutsideTheFirstLevelOfATutorialLevel) {
    struct Case {
        const char* what;
        bool tutorialLevel;
        int shown;
        bool spawned;
    };
    // Each row breaks one of the three conditions and keeps the other two: a tutorial level, shown
    // number 1, a spawned level.
    const Case cases[] = {
        {"shown level 2", true, 2, true},
        {"level without a tutorial", false, 1, true},
        {"no level spawned", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TutorialScene t(c.tutorialLevel);
        // This and the shown number must be in place before load() starts the level.
        t.level.spawnOnStart = c.spawned;
        t.store().setInt("LvlDisplay", c.shown);
        t.load();
        t.steps->CallCurrentStepStart(0);
        t.steps->CallCurrentStepFinish(0);
        EXPECT_TRUE(t.raised.empty());
        EXPECT_TRUE(t.lines.empty());
        EXPECT_EQ(t.flags(), (std::vector<int>{0, 0, 0}));
    }
}

TEST(TutorialSteps, AnEarlierUnfinishedStepIsTheOneThatRuns) {
    // Step 1 saved as finished while step 0 is not (a flag written by hand, or
    // by a finish that came out of order): asking for step 2 uses step 0.
    TutorialScene t;
    t.load();
    t.setFlags({0, 1, 0});
    t.steps->CallCurrentStepStart(2);
    // The log line names the step asked for, 2, while the event and the saved flag belong to step
    // 0, so the flags end as 1, 1, 0.
    t.steps->CallCurrentStepFinish(2);
    EXPECT_EQ(t.raised, (Strings{"start0", "finish0"}));
    EXPECT_EQ(t.lines, (Strings{"Step Finished2"}));
    EXPECT_EQ(t.flags(), (std::vector<int>{1, 1, 0}));
}

TEST(TutorialSteps, StepsOutsideTheListRaiseNothingAndTakeNoListeners) {
    TutorialScene t;
    t.load();
    // Step 7 is gated on step 6, whose flag was never saved, so nothing runs.
    t.steps->CallCurrentStepStart(7);
    t.steps->CallCurrentStepFinish(7);
    EXPECT_TRUE(t.raised.empty());
    EXPECT_TRUE(t.lines.empty());
    // Even when its gates pass, what runs is the first unfinished step.
    t.setFlags({1, 1, 0});
    // Opens the gate of step 7. The search for the first unfinished step then lands on 2, as 0 and
    // 1 are saved, and start2 is raised rather than an index past the list.
    t.store().setInt(TutorialSteps::stepKey(6), 1);
    t.steps->CallCurrentStepStart(7);
    EXPECT_EQ(t.raised, (Strings{"start2"}));
    // Valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(t.steps->AddMethodCallsToStepStart(3, [] {}), std::out_of_range);
    EXPECT_THROW(t.steps->AddMethodCallsToStepFinish(-1, [] {}), std::out_of_range);
}

TEST(TutorialSteps, AMessageIsShownWithItsAnimation) {
    TutorialScene t;
    eng::Text* text = nullptr;
    eng::Animation* anim = nullptr;
    // A copy of the fixture's hook, taken before it is replaced. The new hook calls it first
    // because it sets t.steps, which the lines below use.
    const auto build = t.level.extra;
    t.level.extra = [&, build](eng::Scene& s) {
        build(s);
        eng::GameObject& o = s.createObject("Message");
        text = &o.addComponent<eng::Text>("");
        anim = &o.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{
            eng::ClipBuilder("pop", 0.5f)
                .scale("", {{0.0f, eng::vec3(0.5f)}, {0.5f, eng::vec3(1.0f)}})
                .build()});
        t.steps->tutorialTxtDisplay = text;
        t.steps->txtAnimation = anim;
    };
    t.load();
    t.steps->DisplayTxtMessage("Tap the dice");
    EXPECT_EQ(text->text(), "Tap the dice");
    // No frame has run since the call, so the text is set and the animation started within it.
    EXPECT_TRUE(anim->isPlaying());
}
