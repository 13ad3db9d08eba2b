#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class AudioSource;
}

namespace game {

// The sounds of a row of flying coins, one source per coin.
class CoinsScript : public eng::Component {
  public:
    std::vector<eng::Ref<eng::AudioSource>> audios;

    // During play the coin only pulses; the sound is for the menus.
    void PlayThisCoinSound(int index);

    // Coin animations call "PlayThisCoinSound:<index>" from their clip events.
    bool onMessage(std::string_view name) override;
};

}  // namespace game
