#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_chain.h"

namespace eng {
class GameObject;
}

namespace game {

class GuidedPlayer;

// Auto play: the guided player takes the turns, through the same presses a
// person makes, until the person presses anywhere or a shop's panel opens.
// Switched on by the play screen's button, or by holding the dice button.
class AutoPlayDriver : public eng::Component {
  public:
    static AutoPlayDriver* Instance;

    // How long the dice button is held, in real seconds, to hand over the turns.
    static constexpr float kHoldSeconds = 0.5f;

    // Shown while auto play is on.
    eng::Ref<eng::GameObject> badge;
    // Raised when auto play goes on or off.
    eng::CallbackChain<> changed;

    AutoPlayDriver();
    ~AutoPlayDriver() override;

    void awake() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

    bool isOn() const { return on_; }
    void TurnOn();
    void TurnOff();
    // The play screen's button: a press while on has already turned it off,
    // and its click must not turn it on again.
    void OnButtonClick();

    // Why the last run ended: "tap", "shop", or what the player found wrong.
    const std::string& stopReason() const { return stopReason_; }

  private:
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return c; }
    };
    void stop(const std::string& why);
    bool shopPanelOpen() const;
    bool pressOnDiceButton() const;

    bool on_ = false;
    bool swallowClick_ = false;
    float held_ = 0.0f;
    bool holdCounted_ = false;
    bool playerHold_ = false;  // the pointer is down by the person's press
    NullBuffer nullBuffer_;
    std::ostream quiet_{&nullBuffer_};
    std::unique_ptr<GuidedPlayer> player_;
    std::string stopReason_;
};

}  // namespace game
