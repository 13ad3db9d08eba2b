/*
 * Checks audio playback without a sound device: test clips go into sources in a headless scene,
 * and the tests pull mixed frames out themselves and compare sample values. Because the clips have
 * a constant level, the output shows how many voices overlap and the exact frame where one ends.
 * The synthesised clips are checked directly on their samples. Playback position moves either when
 * a test mixes or, until the first mix, when scene frames advance, so the order of those calls
 * matters within a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/services/audio_source.h"
#include "engine/services/audio_system.h"
#include "engine/services/clip_synth.h"
#include "tests/testing/headless.h"

namespace {

using eng::AudioClip;
using eng::AudioSource;
using eng::AudioSystem;
using eng::ClipPtr;
using testing_support::Headless;

// A clip of one constant level: mixed values then show plainly how many
// voices overlap and when each ends.
ClipPtr flat(float level, size_t samples, std::string name = "flat") {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples.assign(samples, level);
    return clip;
}

// Each Mixer owns its own scene, so voices, volume and play history never carry over between tests
// or cases. The audio reference points into h, so h must stay declared before it.
struct Mixer {
    Headless h;
    AudioSystem& audio = h.scene.system<AudioSystem>();

    AudioSource& source(const std::string& name = "speaker") {
        return h.scene.createObject(name).addComponent<AudioSource>();
    }
    // Left channel of `frames` mixed frames; checks that right matches left.
    std::vector<float> mix(int frames, int rate = AudioClip::kSampleRate) {
        // The fill of 123 lies far outside the sample range, so any slot the mixer fails to write
        // stands out.
        std::vector<float> stereo(2 * static_cast<size_t>(frames), 123.0f);
        audio.mix(stereo.data(), frames, rate);
        std::vector<float> left(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            // A mismatch is reported without stopping, since fatal assertions need a function that
            // returns void.
            EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
            left[static_cast<size_t>(i)] = stereo[2 * i];
        }
        return left;
    }
};

float peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float s : v) p = std::max(p, std::abs(s));
    return p;
}

TEST(ClipSynth, ClipsAreNamedAudibleAndWithinRange) {
    const auto clips = eng::ClipSynth::all();
    std::set<std::string> names;
    for (const ClipPtr& c : clips) {
        SCOPED_TRACE(c->name);
        names.insert(c->name);
        // Fatal, because front() and back() below need at least one sample.
        ASSERT_FALSE(c->samples.empty());
        EXPECT_LT(c->duration(), 12.0);
        float top = 0.0f;
        for (float s : c->samples) {
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(std::abs(s), 1.0f);
            top = std::max(top, std::abs(s));
        }
        EXPECT_GT(top, 0.2f);
        // Short effects must not start or end on a jump, which would click.
        if (c->name != "music_loop") {
            EXPECT_LT(std::abs(c->samples.front()), 0.05f);
            EXPECT_LT(std::abs(c->samples.back()), 0.05f);
        }
    }
    // The whole set is compared, so adding, renaming or dropping a clip in the synth means
    // updating this list too.
    EXPECT_EQ(names,
              (std::set<std::string>{
                  "click", "pop",        "chime", "coin",  "dice_rattle", "whoosh", "success",
                  "fail",  "music_loop", "chop",  "crack", "rustle",      "clank",  "plank",
                  "brick", "ingot",      "pie",   "no",    "fall",        "tap",    "upgrade"}));
    // Two calls must give sample-for-sample equal data, so any noise in the synth has to be
    // repeatable.
    EXPECT_EQ(eng::ClipSynth::coinJingle()->samples, eng::ClipSynth::coinJingle()->samples);
}

TEST(ClipSynth, MusicLoopHasNoSeam) {
    const ClipPtr music = eng::ClipSynth::musicLoop();
    const auto& s = music->samples;
    ASSERT_GT(music->duration(), 4.0);
    // A seam is a step far steeper than the wave around it.
    float local = 0.0f;
    // Takes the steepest of the 63 steps at each end of the clip. The duration check above has to
    // come first, as it guarantees enough samples for these indices.
    for (size_t i = 1; i < 64; ++i) {
        local = std::max(local, std::abs(s[i] - s[i - 1]));
        local = std::max(local, std::abs(s[s.size() - i] - s[s.size() - i - 1]));
    }
    // The jump from last sample back to first may be at most twice that steepest step.
    EXPECT_LE(std::abs(s.front() - s.back()), 2.0f * local);
}

TEST(AudioSource, PlayingSourceSoundsAndStopSilencesIt) {
    Mixer m;
    auto& src = m.source();
    src.clip = eng::ClipSynth::chime();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(peak(m.mix(256)), 0.0f);

    src.play();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_GT(peak(m.mix(2048)), 0.05f);
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(peak(m.mix(256)), 0.0f);
}

// The second shot starts 400 frames into the first, which then has 600 of its 1000 samples left.
// In the second mix the level therefore drops from 0.5 to 0.25 at frame 600 and to silence at
// frame 1000.
TEST(AudioSource, OneShotsOverlapAndEachEndsOnItsOwn) {
    Mixer m;
    auto& src = m.source();
    const ClipPtr clip = flat(0.25f, 1000);
    src.playOneShot(clip);
    const auto first = m.mix(400);
    src.playOneShot(clip);
    const auto rest = m.mix(1200);

    EXPECT_FLOAT_EQ(first[0], 0.25f);
    EXPECT_FLOAT_EQ(first[399], 0.25f);
    EXPECT_FLOAT_EQ(rest[0], 0.5f);  // both
    EXPECT_FLOAT_EQ(rest[599], 0.5f);
    EXPECT_FLOAT_EQ(rest[600], 0.25f);  // the first has ended
    EXPECT_FLOAT_EQ(rest[999], 0.25f);
    EXPECT_FLOAT_EQ(rest[1000], 0.0f);  // both have ended
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, LevelsLoopsAndRatesShapeTheMix) {
    struct Case {
        const char* what;
        float volume;
        bool mute;
        bool loop;
        int rate;
        int frames;
        float expectFirst;
        float expectLast;
        bool playingAfter;
    };
    // A 100-sample clip at 0.5.
    const Case cases[] = {
        {"full volume runs out", 1.0f, false, false, 44100, 150, 0.5f, 0.0f, false},
        {"half volume", 0.5f, false, false, 44100, 50, 0.25f, 0.25f, true},
        {"muted plays on silently", 1.0f, true, false, 44100, 50, 0.0f, 0.0f, true},
        {"looping wraps", 1.0f, false, true, 44100, 250, 0.5f, 0.5f, true},
        {"half the device rate uses the clip twice as fast", 1.0f, false, false, 22050, 60, 0.5f,
         0.0f, false},
        {"twice the device rate", 1.0f, false, false, 88200, 150, 0.5f, 0.5f, true},
    };
    // The last frame tells the cases apart. At 22050 each output frame uses two samples, so 100
    // samples run out after 50 of the 60 frames; at 88200, 150 frames use only 75 samples and the
    // voice is still playing. The loop's 250 frames make two and a half passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        auto& src = m.source();
        src.clip = flat(0.5f, 100);
        src.volume = c.volume;
        src.mute = c.mute;
        src.loop = c.loop;
        src.play();
        const auto out = m.mix(c.frames, c.rate);
        EXPECT_FLOAT_EQ(out.front(), c.expectFirst);
        EXPECT_FLOAT_EQ(out.back(), c.expectLast);
        EXPECT_EQ(src.isPlaying(), c.playingAfter);
    }
}

// Sample i of the ramp is i / 400, so the level reveals the position. After 100 muted frames the
// next sample is 100, or 0.25; a mute that paused the voice would give 0.
TEST(AudioSource, MutedVoiceKeepsItsPlace) {
    Mixer m;
    auto& src = m.source();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "ramp";
    for (int i = 0; i < 200; ++i) clip->samples.push_back(static_cast<float>(i) / 400.0f);
    src.clip = clip;
    src.play();
    src.mute = true;
    m.mix(100);
    src.mute = false;
    EXPECT_FLOAT_EQ(m.mix(1)[0], 100.0f / 400.0f);
}

TEST(AudioSystem, MixIsClampedAndOverwritesTheBuffer) {
    Mixer m;
    auto& src = m.source();
    // Six voices at 0.4 sum to 2.4, which must be held at 1.
    for (int i = 0; i < 6; ++i) src.playOneShot(flat(0.4f, 64));
    const auto out = m.mix(32);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    src.stop();
    // The helper fills the buffer with junk first: silence must overwrite it.
    EXPECT_EQ(peak(m.mix(32)), 0.0f);
    m.audio.masterVolume = 0.5f;
    src.playOneShot(flat(0.4f, 64));
    EXPECT_FLOAT_EQ(m.mix(1)[0], 0.2f);
}

TEST(AudioSource, OnlyLiveSourcesPlay) {
    Mixer m;
    auto& src = m.source();
    // Longer than everything mixed here, so silence can only come from the source's state, not
    // from the clip running out.
    src.clip = flat(0.5f, 50000);

    src.setEnabled(false);
    src.play();
    src.playOneShot();
    EXPECT_FALSE(src.isPlaying());

    src.setEnabled(true);
    src.play();
    ASSERT_TRUE(src.isPlaying());
    src.gameObject().setActive(false);  // deactivating silences it
    EXPECT_FALSE(src.isPlaying());
    src.play();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(peak(m.mix(16)), 0.0f);

    src.gameObject().setActive(true);
    src.play();
    // The source leaves the system once the next frame has run; from here on the checks go through
    // the audio system and no longer touch src.
    m.h.scene.destroy(src.gameObject());
    m.h.frame();
    EXPECT_EQ(m.audio.sourceCount(), 0u);
    EXPECT_EQ(peak(m.mix(16)), 0.0f);
    // Only the two plays made while enabled and active count; the three refused calls leave no
    // trace.
    EXPECT_EQ(m.audio.playedTotal(), 2u);
}

TEST(AudioSystem, RecordsWhatPlayedAndWhen) {
    Mixer m;
    auto& button = m.source("btnClick");
    button.clip = eng::ClipSynth::click();
    auto& coins = m.source("coinSource");
    // Thirty frames make half a second, so the two sounds are expected at 0.5 and 1.0.
    m.h.frames(30);
    button.play();
    m.h.frames(30);
    coins.playOneShot(eng::ClipSynth::coinJingle(), 0.5f);

    const auto& played = m.audio.played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "click");
    EXPECT_EQ(played[0].source, "btnClick");
    EXPECT_FALSE(played[0].oneShot);
    EXPECT_NEAR(played[0].time, 0.5, 1e-6);
    EXPECT_EQ(played[1].clip, "coin");
    EXPECT_EQ(played[1].source, "coinSource");
    EXPECT_TRUE(played[1].oneShot);
    EXPECT_NEAR(played[1].time, 1.0, 1e-6);
}

TEST(AudioSystem, WithoutADeviceFramesAdvancePlaybackInRealTime) {
    Mixer m;
    auto& src = m.source();
    src.clip = flat(0.5f, AudioClip::kSampleRate / 2);  // half a second
    m.h.scene.time().timeScale = 0.0f;                  // a paused game still hears sounds end
    src.play();
    // 0.45 s falls short of the half-second clip, and the further 0.1 s takes it past the end.
    m.h.advance(0.45);
    EXPECT_TRUE(src.isPlaying());
    m.h.advance(0.1);
    EXPECT_FALSE(src.isPlaying());

    // Once a device mixes, frames no longer move playback on.
    src.play();
    // A single short mix is enough to switch over. The full second advanced afterwards would have
    // ended the clip twice over if frames still drove it.
    m.mix(10);
    EXPECT_TRUE(m.audio.deviceDriven());
    m.h.advance(1.0);
    EXPECT_TRUE(src.isPlaying());
}

}  // namespace
