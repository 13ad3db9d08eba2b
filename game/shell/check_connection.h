#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace eng {
class GameObject;
}

namespace game {

// How the device says it reaches the network.
enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// Tests at start whether the internet answers and, while it does not, keeps a
// no-internet dialog up and keeps asking: the first two failures are retried
// at once, every later one after five seconds of game time. The address asked
// is the web request service's probe address, which the app sets from its
// command line; with none set the internet counts as reachable and nothing is
// sent.
class CheckConnection : public eng::Component {
  public:
    eng::Ref<eng::GameObject> NoInternetDialog;
    // Inside the dialog: the "checking" indicator, and the final panel.
    eng::Ref<eng::GameObject> CheckingConnection;
    eng::Ref<eng::GameObject> NoInternetBg;

    // What the device reports, when the platform knows; without it the last
    // probe decides (answered: local network; otherwise not reachable).
    std::optional<NetworkReachability> reportedReachability;

    void start() override;

    // The dialog's button: 4 to 5.1 seconds later, if the dialog is still up,
    // the final panel replaces the indicator. The game is not closed.
    void QuitGame();
    // Logs "Internet : " and the last reachability text, then refreshes the
    // text from what the device reports.
    void CheckUpdate();

    const std::string& reachabilityText() const { return m_ReachabilityText; }
    // Failed probes so far.
    int failedProbes() const { return calls; }
    // Probes sent to the network so far (none while no address is set).
    int probesSent() const { return sent_; }

  private:
    void checkForConnectivity();
    eng::Routine probeUntilConnected();
    eng::Routine showFinalPanel();
    NetworkReachability deviceReachability() const;

    std::string m_ReachabilityText;
    int calls = 0;
    int sent_ = 0;
    bool lastAnswered_ = false;
};

}  // namespace game
