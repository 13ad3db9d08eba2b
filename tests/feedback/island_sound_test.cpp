// The shipped island's sounds: every kind of goods is heard, a burst of fifty
// coins with a sale and a blow over the music does not clip the mix, and the
// music plays from the start of play and follows the sound setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/audio_source.h"
#include "engine/services/audio_system.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/economy/market.h"
#include "game/economy/tree.h"
#include "game/feedback/audio_manager.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

// Loads the shipped island without a window and judges its sound in two ways: by the audio
// system's log of played clips and by the samples it mixes. Every test calls load first, which
// runs the scene until play has begun and fetches the managers; a setting that must count from the
// start is saved before that call. To tell new sounds from those of the start, a test notes the
// length of the log and passes it to played as the place to search from. Frames must be run for
// coins, blows and the music to move on.
class IslandSound : public ::testing::Test {
  protected:
    void load() {
        h.scene.input().setScreenSize({540.0f, 960.0f});
        h.load(content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
        h.advance(2.0);
        gm = game::GameManager::Instance;
        audio = game::AudioManager::Instance;
        ASSERT_TRUE(gm && audio);
        ASSERT_TRUE(game::UiManager::IsPlaying());
    }
    bool played(const std::string& clip, size_t since = 0) {
        const auto& log = h.scene.system<eng::AudioSystem>().played();
        // The start is limited to the log's length, so the iterator cannot pass the end: with 3
        // records and since at 5 nothing is searched and the answer is false.
        return std::any_of(log.begin() + static_cast<long>(std::min(since, log.size())), log.end(),
                           [&](const eng::PlayRecord& r) { return r.clip == clip; });
    }
    game::Node& tile(int r, int c) const {
        return *gm->Row_Col.at(static_cast<size_t>(r)).rows.at(static_cast<size_t>(c)).get();
    }

    Headless h;
    game::GameManager* gm = nullptr;
    game::AudioManager* audio = nullptr;
};

// The set drops repeated names, so its size equals the number of goods only if no two share a
// clip: one shared clip would leave it one short.
TEST_F(IslandSound, EveryKindOfGoodsHasASoundOfItsOwn) {
    load();
    std::set<std::string> clips;
    for (const game::Supplies& s : gm->MainResource) {
        SCOPED_TRACE(std::string(game::itemName(s.itemName)));
        ASSERT_TRUE(s.sound) << "no sound for this kind";
        ASSERT_TRUE(s.sound->clip);
        clips.insert(s.sound->clip->name);
    }
    EXPECT_EQ(clips.size(), gm->MainResource.size()) << "two kinds share a sound";
    EXPECT_EQ(gm->MainResource.front().sound->clip->name, "coin") << "coins jingle";
}

// A throw of four from the start, a walk to the tree two rows up and its blows.
TEST_F(IslandSound, ChoppingATreeIsHeard) {
    load();
    game::Follower* walker = gm->playerScript.get();
    game::Node* own = gm->PSnode.get();
    ASSERT_TRUE(walker && own);
    game::Node* treeTile = nullptr;
    // Distance is counted in rows plus columns. Apple trees and trees that need another tool are
    // passed over, and if several fit the last one found is used.
    for (const eng::Ref<game::Node>& r : gm->nodes) {
        game::Node* n = r.get();
        if (!n || !n->tree || n->tree->isAppleTree) continue;
        const int d = std::abs(n->rowIndex - own->rowIndex) + std::abs(n->colIndex - own->colIndex);
        if (d <= 3 && n->tree->breakWeapon == game::WeaponName::Axe) treeTile = n;
    }
    ASSERT_NE(treeTile, nullptr) << "no tree within three steps of the start";
    // Noted before the walk starts, so a chop can only come from what follows.
    const size_t before = h.scene.system<eng::AudioSystem>().played().size();
    // Six moves are set by hand in place of a throw, more than the three steps the chosen tree may
    // be away.
    gm->stepsTomove = 6;
    walker->RemainMoves = 6;
    walker->checkAvability();
    h.advance(1.0);
    ASSERT_TRUE(treeTile->isClickable);
    treeTile->OnNodeClick();
    game::Supplies& wood = *gm->AssginResource(game::Item::Wood);
    const int woodBefore = wood.TotalItems;
    ASSERT_TRUE(h.runUntil([&] { return wood.TotalItems > woodBefore; }, 60 * 20))
        << "no wood came";
    EXPECT_TRUE(played("chop", before)) << "the blows were silent";
}

// The loudest moment of an ordinary turn: a sale pays fifty coins, they fly
// one after the other, a blow lands and the music plays under it all.
TEST_F(IslandSound, FiftyCoinsFlyingOverASaleABlowAndTheMusicDoNotClip) {
    load();
    eng::AudioSystem& mixer = h.scene.system<eng::AudioSystem>();
    game::Market* market = game::Market::Instance;
    ASSERT_NE(market, nullptr);
    game::Supplies& wood = *gm->AssginResource(game::Item::Wood);
    // Gives the player exactly the 25 wood that the sale below turns into 50 coins.
    game::setSupplyCount(h.scene, wood, 25);
    const size_t before = mixer.played().size();
    const eng::vec3 at = market->transform().position();
    market->SellItems(gm->playerScript->transform().position(), at, 25, 50, &wood,
                      &gm->MainResource.front());

    constexpr int kRate = 48000;
    // One frame of play lasts a sixtieth of a second: 48000 / 60 = 800 sample frames, or 1600
    // floats for two channels.
    constexpr int kFrames = kRate / 60;
    std::vector<float> buffer(2 * kFrames);
    float peak = 0.0f;
    int blows = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        // A blow every half second, the way work on a tree sounds.
        if (frame % 30 == 0 && blows < 8) {
            game::playSupplySound(wood);
            ++blows;
        }
        // The game moves first, so sounds started in this frame are already part of the block
        // mixed next.
        h.frame();
        mixer.mix(buffer.data(), kFrames, kRate);
        // Takes the absolute value, since a wave can clip on its negative side too.
        for (float s : buffer) peak = std::max(peak, std::abs(s));
    }
    EXPECT_TRUE(played("coin", before)) << "the coins flew silently";
    EXPECT_TRUE(played("chime", before));
    EXPECT_TRUE(audio->audioSourceSfx->isPlaying()) << "the music is part of the moment";
    // The lower bound keeps a silent mix from passing the clipping check.
    EXPECT_GT(peak, 0.2f) << "nothing was heard";
    EXPECT_LT(peak, 0.98f) << "the mix reaches full scale and clips";
}

TEST_F(IslandSound, TheMusicLoopsFromTheStartOfPlayAndFollowsTheSetting) {
    load();
    eng::AudioSource& music = *audio->audioSourceSfx;
    ASSERT_TRUE(music.isPlaying()) << "play started in silence";
    EXPECT_TRUE(music.loop);
    // Runs half a second past the clip's end, where a sound that does not loop would have stopped.
    h.advance(music.clip->duration() + 0.5);
    EXPECT_TRUE(music.isPlaying()) << "the loop ran out";

    audio->SetMusicOnOff();
    // A frame passes after each change of the setting before the music is looked at.
    h.frame();
    EXPECT_FALSE(music.isPlaying()) << "sound off, yet the music plays";
    audio->SetMusicOnOff();
    h.frame();
    EXPECT_TRUE(music.isPlaying()) << "sound back on, and the music waits for the next start";
}

TEST_F(IslandSound, WithSoundSavedOffTheMusicWaitsForTheSetting) {
    // A stored 1 means the sound is off. It is written before load because the start of play
    // decides whether the music begins; one call of SetMusicOnOff then has to start it during
    // play.
    h.scene.system<eng::KeyValueStore>().setInt(game::AudioManager::kSoundKey, 1);
    load();
    eng::AudioSource& music = *audio->audioSourceSfx;
    EXPECT_FALSE(music.isPlaying());
    audio->SetMusicOnOff();
    h.frame();
    EXPECT_TRUE(music.isPlaying());
}

}  // namespace
