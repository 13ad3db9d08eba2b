// Start-up checks of the shell: the launch counter and the internet check with
// its no-internet dialog. No test reaches beyond this machine: probes are
// answered by a stand-in or by a server on 127.0.0.1.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "engine/services/web_requests.h"
#include "game/shell/check_connection.h"
#include "game/shell/game_session_counter.h"
#include "tests/services/local_http_server.h"
#include "tests/testing/headless.h"

using game::CheckConnection;
using game::GameSessionCounter;
using game::NetworkReachability;
using testing_support::Headless;

namespace {

// ---- Launch counter -----------------------------------------------------

void buildCounterScene(eng::Scene& s) {
    // The counter starts out as a child of another object, so the later check for a null parent
    // shows that it really moved to the root.
    eng::GameObject& m = s.createObject("Managers");
    s.createObject("Session", &m).addComponent<GameSessionCounter>();
}

int countersIn(eng::Scene& s) {
    return static_cast<int>(s.findObjectsOfType<GameSessionCounter>().size());
}

}  // namespace

TEST(SessionCounter, EachLaunchCountsOnceAndReloadsCountNothing) {
    // The process id in the name keeps test processes running at the same time from sharing a
    // store.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("shell-sessions-" + std::to_string(::getpid()) + ".db");
    // A file left by an earlier run would make the first launch start from an old count.
    std::filesystem::remove(file);

    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        // A new headless engine in each round plays the part of a new process; only the store file
        // carries over, so the second round must count 2.
        Headless h;
        auto& store = h.scene.system<eng::KeyValueStore>();
        ASSERT_EQ(store.open(file), eng::KeyValueStore::OpenResult::Opened);
        h.load(buildCounterScene);
        h.frame();
        const GameSessionCounter* first = GameSessionCounter::registered();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->gameCounterMain, launch);
        EXPECT_EQ(store.getInt("gameCounter"), launch);
        // It left the managers to outlive loads.
        EXPECT_EQ(first->transform().parent(), nullptr);

        for (int reload = 0; reload < 2; ++reload) {
            h.scene.reload();
            h.frame();
            // The same pointer after a reload shows that the original counter survived, and the
            // count of one shows that no duplicate stayed beside it.
            EXPECT_EQ(GameSessionCounter::registered(), first);
            EXPECT_EQ(countersIn(h.scene), 1);
            EXPECT_EQ(first->gameCounterMain, launch);
            EXPECT_EQ(store.getInt("gameCounter"), launch);
        }
        // Closed before the next round opens the same file.
        store.close();
    }
    // The engine of the last round is gone by now, so the static registration must have been
    // cleared with it and not left dangling.
    EXPECT_EQ(GameSessionCounter::registered(), nullptr);
    std::filesystem::remove(file);
}

namespace {

// ---- Internet check -----------------------------------------------------

// A check and its dialog: the dialog starts hidden with its indicator showing
// and its final panel hidden.
struct ConnectionScene {
    Headless h;
    CheckConnection* check = nullptr;
    eng::GameObject* dialog = nullptr;
    eng::GameObject* checking = nullptr;
    eng::GameObject* finalPanel = nullptr;
    bool online = false;
    std::vector<double> probeTimes;  // game time of each probe the stand-in saw

    // With standIn false neither an address nor a responder is set, so a test can supply a real
    // address or leave it out.
    explicit ConnectionScene(uint64_t seed = 1, bool standIn = true) : h(seed) {
        auto& web = h.scene.system<eng::WebRequests>();
        if (standIn) {
            web.setProbeAddress("http://probe.stand-in/");
            web.setResponder([this](const eng::WebRequests::Request& r) {
                probeTimes.push_back(h.scene.time().time);
                EXPECT_EQ(r.method, "GET");
                EXPECT_EQ(r.url, "http://probe.stand-in/");
                // Reads online at the time of each probe, so a test can switch the connection on
                // or off between frames.
                return online ? eng::WebResult{true, 200, {}, {}}
                              : eng::WebResult{false, 0, "Could not resolve host", {}};
            });
        }
    }

    void load() {
        h.load([this](eng::Scene& s) {
            dialog = &s.createObject("NoInternet");
            checking = &s.createObject("Checking", dialog);
            finalPanel = &s.createObject("Final", dialog);
            // Both are hidden while the scene is being built, before the check is created, so a
            // dialog seen later was opened by the check.
            finalPanel->setActive(false);
            dialog->setActive(false);
            check = &s.createObject("Connection").addComponent<CheckConnection>();
            check->NoInternetDialog = dialog;
            check->CheckingConnection = checking;
            check->NoInternetBg = finalPanel;
        });
    }

    // Frames, with a short real pause (the network needs real time), until
    // `done` holds or five real seconds have passed.
    bool pump(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

}  // namespace

TEST(InternetCheck, OfflineTheDialogStaysUpRetryingQuicklyThenEveryFiveSeconds) {
    ConnectionScene s;
    s.load();
    s.h.frames(10);
    // Ten frames are about 0.17 s, enough for the three quick probes but far too short for a
    // fourth, which comes only after the long pause.
    ASSERT_EQ(s.probeTimes.size(), 3u);
    EXPECT_TRUE(s.dialog->activeSelf());
    EXPECT_EQ(s.check->failedProbes(), 3);
    // The first three follow each other without a pause.
    EXPECT_LT(s.probeTimes[2], 0.1);

    // Three gaps of at most 5.1 s fit into 16 s, while a fourth would need more than 20 s, so the
    // total must be exactly six.
    s.h.advance(16.0);
    ASSERT_EQ(s.probeTimes.size(), 6u);
    for (size_t i = 3; i < s.probeTimes.size(); ++i) {
        const double gap = s.probeTimes[i] - s.probeTimes[i - 1];
        // The gap is the five second pause plus the few frames that a probe takes to be answered.
        EXPECT_GT(gap, 5.0) << i;
        EXPECT_LT(gap, 5.1) << i;
    }
    EXPECT_TRUE(s.dialog->activeSelf());
    EXPECT_EQ(s.check->failedProbes(), 6);

    // Back online: the next probe closes the dialog and the checks stop.
    s.online = true;
    s.h.advance(5.1);
    EXPECT_EQ(s.probeTimes.size(), 7u);
    EXPECT_FALSE(s.dialog->activeSelf());
    // Twelve seconds would hold two more probes if the checks were still running.
    s.h.advance(12.0);
    EXPECT_EQ(s.probeTimes.size(), 7u);
    EXPECT_EQ(s.check->failedProbes(), 6);
}

TEST(InternetCheck, OnlineAtStartTheDialogNeverShows) {
    ConnectionScene s;
    s.online = true;
    s.load();
    bool everShown = false;
    for (int i = 0; i < 120; ++i) {
        s.h.frame();
        // Sampled after each frame, because a dialog that opened and closed again would not show
        // in the final state.
        everShown = everShown || s.dialog->activeSelf();
    }
    EXPECT_FALSE(everShown);
    EXPECT_EQ(s.probeTimes.size(), 1u);
    EXPECT_EQ(s.check->failedProbes(), 0);
}

TEST(InternetCheck, OnceSlowedDownItStaysSlowAfterAnOnlineSpell) {
    ConnectionScene s;
    s.load();
    s.h.frames(10);
    ASSERT_EQ(s.check->failedProbes(), 3);
    // A new check on the same object, as a scene wiring might ask for, keeps the
    // count: it only ever grows.
    s.online = true;
    // Long enough for the next slow probe, which succeeds and closes the dialog without resetting
    // the failure count.
    s.h.advance(5.1);
    ASSERT_FALSE(s.dialog->activeSelf());
    s.online = false;
    s.check->start();
    s.h.frames(5);
    // The restart adds to the old three failures, so this fourth one is followed by the long pause
    // and not by a quick retry.
    EXPECT_EQ(s.check->failedProbes(), 4);
    const size_t before = s.probeTimes.size();
    // Together with the five frames above this makes about 4.88 s, just short of the pause; the
    // 0.4 s below takes it to 5.28 s, just past it.
    s.h.advance(4.8);
    EXPECT_EQ(s.probeTimes.size(), before);
    s.h.advance(0.4);
    EXPECT_EQ(s.probeTimes.size(), before + 1);
}

TEST(InternetCheck, WithNoAddressSetTheInternetCountsAsReachableAndNothingIsSent) {
    ConnectionScene s(1, /*standIn=*/false);
    s.load();
    s.dialog->setActive(true);  // even a dialog left up goes
    s.h.frames(30);
    EXPECT_FALSE(s.dialog->activeSelf());
    // Reachable is concluded here without a probe, so neither the sent nor the failed count moves.
    EXPECT_EQ(s.check->probesSent(), 0);
    EXPECT_EQ(s.h.scene.system<eng::WebRequests>().inFlight(), 0u);
    EXPECT_EQ(s.check->failedProbes(), 0);
}

TEST(InternetCheck, RealRequestsToALocalServer) {
    using testing_support::LocalHttpServer;
    LocalHttpServer up(200, "ok");
    LocalHttpServer missing(404, "gone");
    struct Case {
        const char* what;
        std::string url;
        bool dialog;
    };
    // The dialog flag says whether the address should count as offline; a server that answers with
    // an error status does.
    const Case cases[] = {
        {"answering server", up.url("/alive"), false},
        {"error status", missing.url("/"), true},
        {"nothing listening",
         "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionScene s(1, /*standIn=*/false);
        s.h.scene.system<eng::WebRequests>().setProbeAddress(c.url);
        s.load();
        if (c.dialog) {
            // Waits for the first failure only, as the number of quick retries that follow depends
            // on real network timing.
            ASSERT_TRUE(s.pump([&] { return s.check->failedProbes() >= 1; }));
            EXPECT_TRUE(s.dialog->activeSelf());
        } else {
            // One probe sent and none in flight means that its answer has arrived; either
            // condition alone could hold too early.
            ASSERT_TRUE(s.pump([&] {
                return s.check->probesSent() == 1 &&
                       s.h.scene.system<eng::WebRequests>().inFlight() == 0;
            }));
            // Gives the check time to act on the answer before the dialog is looked at.
            s.h.frames(2);
            EXPECT_FALSE(s.dialog->activeSelf());
            EXPECT_EQ(s.check->failedProbes(), 0);
        }
    }
    EXPECT_GE(up.requests().size(), 1u);
}

TEST(InternetCheck, TheButtonShowsTheFinalPanelFourToFiveSecondsLaterIfStillUp) {
    // Start values outside the permitted range, so the first measured delay replaces both.
    double earliest = 10.0, latest = 0.0;
    // Each seed gives the scene its own random sequence, and the delays are compared across all
    // six.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        ConnectionScene s(seed);
        s.load();
        s.h.frames(5);
        ASSERT_TRUE(s.dialog->activeSelf());
        const double pressed = s.h.scene.time().time;
        s.check->QuitGame();
        // The limit of 420 frames is 7 s, comfortably above the longest delay accepted below.
        ASSERT_TRUE(s.h.runUntil([&] { return s.finalPanel->activeSelf(); }, 60 * 7));
        const double after = s.h.scene.time().time - pressed;
        earliest = std::min(earliest, after);
        latest = std::max(latest, after);
        EXPECT_GE(after, 4.0);
        // The upper bound leaves 0.1 s and two frames beyond five seconds, as the panel can only
        // appear on a frame.
        EXPECT_LE(after, 5.1 + 2.0 / 60.0);
        EXPECT_FALSE(s.checking->activeSelf());
        EXPECT_TRUE(s.dialog->activeSelf());
    }
    // The delay is drawn, not fixed.
    EXPECT_GT(latest - earliest, 0.05);

    // Closed before the delay is over: the panel never comes. Pressed four
    // seconds into the slow checks, the next probe (a second later) finds the
    // internet back and closes the dialog first.
    ConnectionScene s;
    s.load();
    s.h.frames(5);
    s.h.advance(4.0);
    s.check->QuitGame();
    s.online = true;
    // The press comes at about 4.08 s, so the panel would be due between 8.08 and about 9.2 s.
    // Running on to 11.08 s passes that whole window.
    s.h.advance(7.0);
    EXPECT_FALSE(s.dialog->activeSelf());
    EXPECT_FALSE(s.finalPanel->activeSelf());
    // The indicator keeps its own active flag though its parent is hidden, which shows that the
    // swap to the final panel never ran.
    EXPECT_TRUE(s.checking->activeSelf());
}

TEST(InternetCheck, TheReachabilityLineLogsTheLastTextThenRefreshesIt) {
    ConnectionScene s;
    s.online = true;
    s.load();
    std::vector<std::string> lines;
    s.h.scene.log().setSink([&](std::string_view l) { lines.emplace_back(l); });
    // Lets the first probe be answered, which the first step below relies on.
    s.h.frames(3);

    struct Step {
        std::optional<NetworkReachability> reported;
        const char* logged;
        const char* textAfter;
    };
    // Each logged text is the textAfter of the step before, since CheckUpdate writes its line
    // before it works out the new text. The value 7 matches no named state and leaves the text as
    // it was.
    const Step steps[] = {
        // Nothing reported: the answered probe stands for the local network.
        {std::nullopt, "Internet : ", "Reachable via Local Area Network."},
        {NetworkReachability::NotReachable, "Internet : Reachable via Local Area Network.",
         "Not Reachable."},
        {NetworkReachability::ReachableViaCarrierDataNetwork, "Internet : Not Reachable.",
         "Reachable via carrier data network."},
        {static_cast<NetworkReachability>(7), "Internet : Reachable via carrier data network.",
         "Reachable via carrier data network."},
        {NetworkReachability::ReachableViaLocalAreaNetwork,
         "Internet : Reachable via carrier data network.", "Reachable via Local Area Network."},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.logged);
        s.check->reportedReachability = st.reported;
        // Drops lines written by the frames above or by earlier steps, so exactly one must come
        // from this call.
        lines.clear();
        s.check->CheckUpdate();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], st.logged);
        EXPECT_EQ(s.check->reachabilityText(), st.textAfter);
    }
}
