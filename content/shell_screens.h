#pragma once

// The parts of the shell around the board, a file each; buildShell puts them
// together in the order they depend on one another.

#include <vector>

namespace eng {
class AudioSource;
}  // namespace eng

namespace game {
class AudioManager;
class HomeCanvas;
class PlayCanvas;
class UiManager;
}  // namespace game

namespace content {

struct IslandContext;

// The music, the effects of the screens and the board, `coinSounds` sources
// for the coin row, and one source for each kind of goods.
void buildShellAudio(IslandContext& ctx, game::AudioManager& audio, int coinSounds);

// The play screen: the countdown, the coin row over the shell's coin total
// (sounded by `coins`), the finger of recordings, the drag area, the banners,
// and the auto play and fast forward buttons.
game::PlayCanvas& buildPlayScreen(IslandContext& ctx, const std::vector<eng::AudioSource*>& coins);

// On the persistent screen: the shell's coin total and the settings button,
// with the settings panel it opens and the frame time graph.
void buildPersistentAndSettings(IslandContext& ctx, game::UiManager& ui);

// The cover shown until play starts.
game::HomeCanvas& buildHome(IslandContext& ctx);

// The success and game-over screens, each a window onto a stage in front of
// the main camera.
void buildEndScreens(IslandContext& ctx, game::UiManager& ui);

// The launch counter and the no-internet dialog.
void buildConnectionCheck(IslandContext& ctx);

}  // namespace content
