/*
 * Drives the vibration system in a headless scene and compares two views of the same calls: the
 * list it records itself and what the backend callbacks receive. The second test installs no
 * backend and checks that the record is still kept.
 */
#include "engine/services/vibration.h"

#include <gtest/gtest.h>

#include "tests/testing/headless.h"

namespace {

using eng::Vibration;
using eng::VibrationCall;
using Kind = eng::VibrationCall::Kind;

TEST(Vibration, CallsReachTheRecordAndTheBackend) {
    testing_support::Headless h;
    auto& vibration = h.scene.system<Vibration>();
    std::vector<int64_t> device;  // -1 for a cancel
    vibration.setBackend(
        {[&](int64_t ms) { device.push_back(ms); }, [&] { device.push_back(-1); }});

    h.frames(6);
    vibration.vibrate(120);
    vibration.shortPulse();
    vibration.mediumPulse();
    vibration.vibrateDefault();
    vibration.cancel();
    vibration.vibrate(0);       // nothing
    vibration.vibrate(-5);      // nothing
    vibration.vibrate(600000);  // cut to the longest

    // Eight calls were made but six entries are expected, as the zero and negative durations leave
    // no trace in either list.
    const std::vector<int64_t> expected = {
        120, 15, 25, Vibration::kDefaultMs, -1, Vibration::kLongestMs};
    EXPECT_EQ(device, expected);
    ASSERT_EQ(vibration.calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const VibrationCall& c = vibration.calls()[i];
        EXPECT_EQ(c.kind, expected[i] < 0 ? Kind::Cancel : Kind::Vibrate);
        // A cancel is -1 in the expected list but is recorded with 0 milliseconds, hence the
        // clamp.
        EXPECT_EQ(c.milliseconds, std::max<int64_t>(expected[i], 0));
        // Six frames at 60 a second put the game clock at 0.1 s for each of the calls.
        EXPECT_NEAR(c.time, 0.1, 1e-6);
    }
}

TEST(Vibration, WithoutBackendOnlyTheRecordSeesCalls) {
    testing_support::Headless h;
    auto& vibration = h.scene.system<Vibration>();
    vibration.shortPulse();
    vibration.cancel();
    ASSERT_EQ(vibration.calls().size(), 2u);
    EXPECT_EQ(vibration.calls()[0].milliseconds, 15);
    EXPECT_EQ(vibration.calls()[1].kind, Kind::Cancel);
}

}  // namespace
