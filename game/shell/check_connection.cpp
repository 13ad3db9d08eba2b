/*
 * Runs two routines that meet only at the dialog's active flag. The probe loop begins at start,
 * raises the dialog on a failed answer, and ends for good at the first success, lowering it. The
 * button's routine waits, then reads that flag to decide whether the final panel is still due.
 * CheckUpdate sends nothing itself: it turns a reported value, or else the loop's last result,
 * into text.
 */
#include "game/shell/check_connection.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/web_requests.h"

namespace game {

namespace {

// Failures retried without a pause before the checks slow down.
constexpr int kQuickRetries = 3;
constexpr float kRetryPause = 5.0f;
constexpr double kProbeTimeout = 10.0;

}  // namespace

void CheckConnection::start() {
    checkForConnectivity();
}

void CheckConnection::checkForConnectivity() {
    startRoutine(probeUntilConnected());
}

eng::Routine CheckConnection::probeUntilConnected() {
    eng::WebRequests& web = scene().system<eng::WebRequests>();
    for (;;) {
        bool connected = true;
        // Gives up the frame on every pass, so quick retries cannot spin inside a single frame.
        co_await eng::endOfFrame();
        if (!web.probeAddress().empty()) {
            eng::WebRequestOptions options;
            options.timeoutSeconds = kProbeTimeout;
            options.owner = this;
            const eng::WebRequest request = web.probe({}, options);
            ++sent_;
            const auto answered = [request] { return request.done(); };
            co_await eng::until(answered);
            connected = request.result().ok;
        }
        lastAnswered_ = connected;

        eng::GameObject* dialog = NoInternetDialog.get();
        if (connected) {
            if (dialog && dialog->activeSelf()) dialog->setActive(false);
            co_return;
        }
        if (dialog && !dialog->activeSelf()) dialog->setActive(true);
        ++calls;
        // The count was raised just above, so failures 1 and 2 loop straight back and failure 3 (3
        // >= 3) is the first to pause.
        if (calls >= kQuickRetries) {
            co_await eng::endOfFrame();
            co_await eng::seconds(kRetryPause);
        }
    }
}

void CheckConnection::QuitGame() {
    startRoutine(showFinalPanel());
}

eng::Routine CheckConnection::showFinalPanel() {
    co_await eng::endOfFrame();
    co_await eng::seconds(random().range(4.0f, 5.1f));
    const eng::GameObject* dialog = NoInternetDialog.get();
    // Checked after the wait, because a probe may have succeeded meanwhile and hidden the dialog.
    if (!dialog || !dialog->activeSelf()) co_return;
    if (eng::GameObject* panel = NoInternetBg.get()) panel->setActive(true);
    if (eng::GameObject* checking = CheckingConnection.get()) checking->setActive(false);
}

NetworkReachability CheckConnection::deviceReachability() const {
    if (reportedReachability) return *reportedReachability;
    // Until the first probe finishes the flag is still false, which reads as not reachable.
    return lastAnswered_ ? NetworkReachability::ReachableViaLocalAreaNetwork
                         : NetworkReachability::NotReachable;
}

void CheckConnection::CheckUpdate() {
    // Written before the refresh, so each log line shows the previous call's text, and the first
    // shows none.
    scene().log().write("Internet : " + m_ReachabilityText);
    switch (deviceReachability()) {
        case NetworkReachability::NotReachable:
            m_ReachabilityText = "Not Reachable.";
            break;
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            m_ReachabilityText = "Reachable via carrier data network.";
            break;
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            m_ReachabilityText = "Reachable via Local Area Network.";
            break;
    }
}

}  // namespace game
