#pragma once

#include "engine/core/component.h"
#include "engine/ui/callback_chain.h"

namespace game {

// The player's own ways to play: double speed, the colour-blind palette and
// larger text, and the frame-time graph. Each is saved the moment it changes and applied at once;
// the panels and highlights that show them listen to `changed`.
class PlaySettings : public eng::Component {
  public:
    static PlaySettings* Instance;

    static constexpr const char* kFastForwardKey = "FastForward";
    static constexpr const char* kColourBlindKey = "ColourBlind";
    static constexpr const char* kLargeTextKey = "LargeText";
    static constexpr const char* kFrameGraphKey = "FrameGraph";

    // The island's highlight palette that reads under red-green colour blindness.
    static constexpr const char* kColourBlindPalette = "colour-blind";

    // Game time runs this much faster with fast forward on.
    static constexpr float kFastScale = 2.0f;
    // Texts grow by this much with larger text on.
    static constexpr float kLargeTextScale = 1.3f;

    bool fastForward = false;
    bool colourBlind = false;
    bool largeText = false;
    bool frameGraph = false;  // the frame-time graph over the board

    // Raised after any of the three changed (and once as they are loaded).
    eng::CallbackChain<> changed;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void SetFastForward(bool on);
    void SetColourBlind(bool on);
    void SetLargeText(bool on);
    void SetFrameGraph(bool on);

    static bool IsColourBlind() { return Instance && Instance->colourBlind; }
    // The game-time scale of ordinary play: 1, or kFastScale.
    static float PlayScale() { return Instance && Instance->fastForward ? kFastScale : 1.0f; }

  private:
    void apply();
};

}  // namespace game
