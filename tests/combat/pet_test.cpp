// Pet rescue: the dog's cage and the cat's tree struck free one step a blow,
// the saved rescue, the followers on the navigation mesh, the pets' dice in
// the roll and the panel that presents a won die.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/autoplay.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/key_value_store.h"
#include "engine/services/navigation_mesh_agent.h"
#include "engine/services/navigation_mesh_obstacle.h"
#include "engine/services/navigation_mesh_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/view/camera.h"
#include "game/combat/fight_feedback.h"
#include "engine/view/layers.h"
#include "engine/view/mesh.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/combat/pet_behaviour.h"
#include "game/combat/pet_ground.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_shop.h"
#include "game/dice/dice_unlock.h"
#include "game/combat/hit.h"
#include "game/shell/ui_manager.h"
#include "tests/board/board_checks.h"
#include "tests/dice/dice_fixture.h"

using namespace testing_support;
using game::CharacterPose;

namespace {

// The lower-case names are scene templates that get instantiated. The sites carry "Cat" and "Dog"
// as their animalName, which is also the key of the saved rescue, so the two spellings are not
// interchangeable.
constexpr const char* kCatPet = "cat";
constexpr const char* kDogPet = "dog";
constexpr const char* kCatDie = "cat-die";
constexpr const char* kDogDie = "dog-die";
constexpr const char* kChips = "chips";

// A die that lies still and reads face "1" straight above its reading point.
eng::GameObject& stillPetDie(eng::Scene& s, const std::string& name, bool cat) {
    // The root gets no Rigidbody here, so nothing in this setup throws the die about and its
    // reading does not depend on physics. The cat and dog flags are set as opposites, which lets a
    // test pick out a pet's die by either one.
    eng::GameObject& root = s.createObject(name);
    game::DiceDrop& drop = root.addComponent<game::DiceDrop>();
    drop.isCat = cat;
    drop.isDog = !cat;
    drop.childDice = &s.createObject("ReadPoint", &root);
    // The marker's name is the face value. It sits one unit above the root, where the reading
    // point lies, and is a trigger, so it can be detected without pushing anything.
    eng::GameObject& marker = s.createObject("1", &root);
    marker.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    marker.addComponent<eng::BoxCollider>(eng::vec3(0.5f, 0.1f, 0.5f)).setTrigger(true);
    drop.assignLayerObj = {&root, &marker};
    return root;
}

// A state machine over one parameter with a still pose for each value.
eng::ControllerPtr poses(const std::string& parameter, std::initializer_list<int> values) {
    // poses("cat", {2, 3}) makes the states "cat2" and "cat3", each entered when the parameter
    // takes that value. The states have no clip, so tests read the integer and not a movement. A
    // value without a state, such as 7, can still be set, and several tests use it as a mark that
    // nobody has drawn a new pose.
    eng::ControllerBuilder c(parameter);
    c.parameter(parameter);
    for (int v : values) c.state(parameter + std::to_string(v), nullptr).when(parameter, v);
    return c.build();
}

void registerFollower(eng::Scene& s, const std::string& name, const std::string& die, bool cat) {
    // The strings are captured by value because the template body runs at each instantiate, long
    // after this function has returned. References to its parameters would dangle by then.
    s.addTemplate(name, [name, die, cat](eng::Scene& sc) -> eng::GameObject& {
        eng::GameObject& o = sc.createObject(name);
        o.setLayer(eng::Layer::Characters);
        eng::Animator& anim =
            o.addComponent<eng::Animator>(cat ? poses("cat", {0, 1, 4}) : poses("dog", {0, 1, 3}));
        eng::NavMeshAgent& agent = o.addComponent<eng::NavMeshAgent>();
        agent.acceleration = 60.0f;
        eng::NavMeshObstacle& obstacle = o.addComponent<eng::NavMeshObstacle>();
        // The follower tests expect the agent on and the obstacle off while the pet runs, and the
        // reverse while it rests. Starting with the obstacle off matches the running half of that
        // pair.
        obstacle.setEnabled(false);
        game::PetBehaviour& pet = o.addComponent<game::PetBehaviour>();
        pet.agent = &agent;
        pet.agentObs = &obstacle;
        pet.anim = &anim;
        pet.spawnDice = die;
        // This is how near the player a pet may rest. The follow spots lie at (1.9, 1.2) beside
        // and behind him, about 2.25 units away, so a pet standing on its spot is already inside
        // 3.5 and rests. Moving the spots beyond this distance would break the tests that expect
        // rest at the start.
        pet.distance = 3.5f;
        pet.speed = 10.0f;
        return o;
    });
}

// The board with what the pets need around it: the followers' templates and
// their dice, the walker's follow spots, the ground they run on and the
// new-die panel; sites are put on tiles by the tests.
class PetBoard : public ::testing::Test {
  protected:
    void build(BoardPlan plan = {}, const std::function<void(eng::Scene&)>& extra = {}) {
        // The plan and the extra step are copied into the loader because scene.reload() runs it
        // again after build() has returned. The order matters: the pet kit uses the game manager,
        // player, walker and dice that b.build makes, and extra comes last so that it can lock
        // tiles or add sites on a complete board.
        h.load([this, plan, extra](eng::Scene& s) {
            b.build(s, plan);
            addPetKit(s);
            if (extra) extra(s);
        });
        b.settle(h);
    }

    void addPetKit(eng::Scene& s) {
        ground = &b.gm->gameObject().addComponent<game::PetGround>();
        // The ground takes its grid size from the board's pitch and one height from the top of
        // tile (0, 0), so this setup suits a board whose tiles are level.
        ground->tileSize = b.plan.pitch;
        ground->surfaceHeight = b.top(0, 0).y;
        // Both spots are children of the player and so travel with him; the followers have a
        // moving target without anyone updating it. The cat's is on his negative x side and the
        // dog's on the positive, so the two pets do not share a place.
        catSpot = &s.createObject("CatPos", b.player);
        catSpot->transform().setLocalPosition({-1.9f, 0.0f, -1.2f});
        dogSpot = &s.createObject("DogPos", b.player);
        dogSpot->transform().setLocalPosition({1.9f, 0.0f, -1.2f});
        b.walker->catPos = catSpot;
        b.walker->dogPos = dogSpot;
        registerFollower(s, kCatPet, kCatDie, true);
        registerFollower(s, kDogPet, kDogDie, false);
        // The order is part of the contract: entry 0 is the cat and entry 1 the dog, as the
        // island's own test also demands. Swapping them would mix up which follower a site brings
        // out.
        b.gm->TotalPet = {kCatPet, kDogPet};
        s.addTemplate(kCatDie, [](eng::Scene& sc) -> eng::GameObject& {
            return stillPetDie(sc, kCatDie, true);
        });
        s.addTemplate(kDogDie, [](eng::Scene& sc) -> eng::GameObject& {
            return stillPetDie(sc, kDogDie, false);
        });
        // Counting inside the template body turns each spawned burst of chips into a number, so a
        // test can tell that a blow made exactly one and that a refused blow made none.
        s.addTemplate(kChips, [this](eng::Scene& sc) -> eng::GameObject& {
            ++chips;
            return sc.createObject(kChips);
        });
        panel = &s.createObject("NewDie");
        // The panel goes off before DiceUnlock is added and wired, so it is not on show until a
        // rescue switches it on. Tests then read activeSelf as proof that a die was presented.
        panel->setActive(false);
        unlock = &panel->addComponent<game::DiceUnlock>();
        unlock->diceSpawn = &s.createObject("DieSpot", panel);
        b.dice->UiDiceUnlock = unlock;
    }

    // The parts every site has: a trigger that finds the tile and meets the
    // player, the marker, the counter and the pet's model.
    game::SavingPet& site(eng::Scene& s, const std::string& name, Square at, int hits) {
        eng::GameObject& root = s.createObject(name);
        root.transform().setPosition(b.top(at.row, at.col));
        // The box is 3 units tall and centred 1.4 up, so it spans from 0.1 below the tile's top to
        // 2.9 above it. The small overlap downward is what lets it touch the tile, and the height
        // lets it meet the player.
        auto& trigger = root.addComponent<eng::BoxCollider>(eng::vec3(2.6f, 3.0f, 2.6f));
        trigger.setTrigger(true);
        trigger.setCenter({0.0f, 1.4f, 0.0f});
        game::SavingPet& pet = root.addComponent<game::SavingPet>();
        // The name does double duty: it labels the site and is the key under which the rescue is
        // stored, so two sites on one board need different names.
        pet.animalName = name;
        pet.hitCount = hits;
        pet.saveMeObj = &s.createObject("SaveMe", &root);
        // The counter is filled with the full number of hits but kept off; the cage test expects
        // it to be on once a blow has been struck.
        eng::GameObject& counter = s.createObject("Counter", &root);
        pet.countTxt = &counter.addComponent<eng::Text>(std::to_string(hits));
        counter.setActive(false);
        pet.canvaObj = &counter;
        return pet;
    }

    game::SavingPet& addDog(eng::Scene& s, Square at, int hits) {
        game::SavingPet& pet = site(s, "Dog", at, hits);
        pet.isDog = true;
        eng::GameObject& model = s.createObject("DogModel", &pet.gameObject());
        pet.animalT = &model;
        pet.petAnim = &model.addComponent<eng::Animator>(poses("dog", {0, 1}));
        // Five pieces per hit match the five that one blow knocks off, so 3 hits need 15 pieces.
        // The first 20 stand in a row from x = -1.0 to 0.9 on the near side; the rest start a row
        // on the other side, so a cage of 5 hits has 20 and 5.
        for (int i = 0; i < hits * 5; ++i) {
            eng::GameObject& piece = s.createObject("Bar" + std::to_string(i), &pet.gameObject());
            piece.transform().setLocalPosition(
                {-1.0f + 0.1f * static_cast<float>(i % 20), 1.0f, i < 20 ? -1.1f : 1.1f});
            piece.addComponent<eng::BoxCollider>(eng::vec3(0.05f, 1.6f, 0.05f));
            // A kinematic body stays put until a blow releases it. The tests count the bodies
            // still kinematic to learn how much of the cage is standing.
            piece.addComponent<eng::Rigidbody>().setKinematic(true);
            pet.parts.push_back(&piece);
        }
        return pet;
    }

    // A cat high up a tree of five pieces, with five jump points down to the
    // ground; the third blow keeps it where it is.
    game::SavingPet& addCat(eng::Scene& s, Square at) {
        // The hit count is fixed at five because there are five pieces and five jump points, and
        // one blow uses up one of each.
        game::SavingPet& pet = site(s, "Cat", at, 5);
        pet.isCat = true;
        pet.cutPar = kChips;
        eng::GameObject& root = pet.gameObject();
        // The heights run 5, 3.5, 3.5, 2 and 0. Points 1 and 2 coincide because the third blow
        // does not move the cat, yet it still takes its place in the list, so blow four leads to
        // point 3 and blow five to the ground.
        const eng::vec3 points[5] = {{1.5f, 5.0f, 0.0f},
                                     {-1.5f, 3.5f, 0.0f},
                                     {-1.5f, 3.5f, 0.0f},
                                     {1.4f, 2.0f, 0.0f},
                                     {0.0f, 0.0f, -2.0f}};
        for (int i = 0; i < 5; ++i) {
            pet.parts.push_back(&s.createObject("Piece" + std::to_string(i), &root));
            eng::GameObject& p = s.createObject("Jump" + std::to_string(i), &root);
            p.transform().setLocalPosition(points[i]);
            pet.Tpoints.push_back(&p);
        }
        eng::GameObject& model = s.createObject("CatModel", &root);
        // The model starts as a child of the root, above the first point at height 5. The tree
        // test expects the site to have hung it under that first jump point by the time the board
        // has settled.
        model.transform().setLocalPosition({0.0f, 6.5f, 0.0f});
        pet.animalT = &model;
        pet.petAnim = &model.addComponent<eng::Animator>(poses("cat", {2, 3}));
        return pet;
    }

    // The tree tests read 2 as perched and 3 as jumping.
    int catPose(const game::SavingPet& pet) const { return pet.petAnim->getInteger("cat"); }
    eng::vec3 pointAt(const game::SavingPet& pet, int i) const {
        return pet.Tpoints[static_cast<size_t>(i)]->transform().position();
    }
    eng::vec3 modelAt(const game::SavingPet& pet) const {
        return pet.animalT->transform().position();
    }
    // The store belongs to the headless scene and can be written before build(), which is how a
    // test starts with a pet already freed. Its values also outlast a reload.
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }
    // Valid only after build(), since it goes through the walker. A pet set on this object is the
    // site that the next blow will strike, so a test can set it by hand and skip the walk.
    game::Hit& hit() const { return *b.walker->animScript; }

    // Walks the player from his tile onto `to`, with `steps` for the throw,
    // until the walk stops (arrival or a site stopping it).
    void walkTo(Square to, int steps) {
        b.throwDice(steps);
        b.tapTile(h, to);
        // The first wait is needed because StartMoving is still false right after the tap; without
        // it the second wait would end at once and the checks would run before the walk. Both
        // waits are bounded and their results dropped, so a walk that never starts shows up in the
        // caller's own checks.
        h.runUntil([&] { return b.walker->StartMoving; }, 240);
        h.runUntil([&] { return !b.walker->StartMoving; }, 600);
    }

    // A blow of the pet-blow animation, as its clip event sends it.
    void blow() { b.player->sendMessage("SavePet"); }

    size_t kinematicPieces(const game::SavingPet& pet) const {
        // Null entries are skipped, but a piece that exists must have a Rigidbody. That holds for
        // the bars made by addDog and not for the tree pieces made by addCat, so use this on dog
        // sites.
        return static_cast<size_t>(
            std::count_if(pet.parts.begin(), pet.parts.end(), [](const auto& p) {
                return p && p->template getComponent<eng::Rigidbody>()->isKinematic();
            }));
    }

    Headless h;
    BoardScene b;
    // These raw pointers refer to objects of the current scene. The loader assigns them again on a
    // reload, so read them from the fixture each time and do not keep copies across one.
    game::PetGround* ground = nullptr;
    eng::GameObject* catSpot = nullptr;
    eng::GameObject* dogSpot = nullptr;
    eng::GameObject* panel = nullptr;
    game::DiceUnlock* unlock = nullptr;
    int chips = 0;
};

// ---- the dog's cage ----------------------------------------------------------

TEST_F(PetBoard, SteppingOntoTheCageStopsTheWalkForBlowsAndEachBlowKnocksFivePiecesAway) {
    game::SavingPet* dog = nullptr;
    build({}, [&](eng::Scene& s) { dog = &addDog(s, {0, 2}, 3); });
    ASSERT_EQ(dog->currArea.get(), &b.tile(0, 2)) << "the site finds its tile";
    EXPECT_EQ(b.tile(0, 2).petScript.get(), dog);
    EXPECT_TRUE(b.tile(0, 2).isSpecial);
    EXPECT_EQ(dog->transform().parent(), &b.tile(0, 2).meshFilter->transform());

    // Five steps to the tile past it: the walk stops on the cage's tile.
    walkTo({0, 3}, 5);
    EXPECT_EQ(squareOf(b, b.gm->PSnode.get()), (Square{0, 2}));
    EXPECT_FALSE(b.walker->StartMoving);
    EXPECT_EQ(b.walker->playerState(), CharacterPose::FreePet) << "the pet-blow pose, not the tree-work one";
    EXPECT_EQ(hit().pet.get(), dog);
    EXPECT_FALSE(dog->saveMeObj->activeSelf()) << "the marker goes when the player steps in";
    EXPECT_TRUE(b.smith->weaponsStat[0].weaponObj->activeSelf()) << "the axe is taken up";
    EXPECT_FALSE(b.diceButton->activeSelf()) << "more than one step left: no dice yet";
    EXPECT_FALSE(b.tile(0, 3).isClickable) << "the lit tiles go dark";
    const int left = b.walker->RemainMoves;
    // A blow without a step to pay for it does nothing, so the three blows below need at least
    // three steps left. Stopping here keeps a shortage from showing up as a string of misleading
    // failures.
    ASSERT_GE(left, 3);

    // For blow 2 this expects 1 hit left, index 10, 5 of the 15 pieces still kinematic and pieces
    // 5 to 9 cut loose from the site. The checks come straight after the message with no frame
    // between, so the blow must do this work at once.
    for (int k = 1; k <= 3; ++k) {
        blow();
        SCOPED_TRACE("blow " + std::to_string(k));
        EXPECT_EQ(dog->hitCount, 3 - k);
        EXPECT_EQ(dog->countTxt->text(), std::to_string(3 - k));
        EXPECT_TRUE(dog->canvaObj->activeSelf());
        EXPECT_EQ(b.walker->RemainMoves, left - k);
        EXPECT_EQ(b.movesText->text(), std::to_string(left - k));
        EXPECT_EQ(dog->index, 5 * k);
        EXPECT_EQ(kinematicPieces(*dog), static_cast<size_t>(15 - 5 * k));
        for (int i = 5 * (k - 1); i < 5 * k; ++i) {
            eng::GameObject* piece = dog->parts[static_cast<size_t>(i)].get();
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->transform().parent(), nullptr) << "knocked out of the cage";
        }
    }
    // The last blow uses up the hits, and the rescue is given one frame to take place before it is
    // checked.
    h.frame();
    // Freed: the site is off, the tile holds nothing, the walk goes on.
    EXPECT_FALSE(dog->gameObject().activeSelf());
    EXPECT_FALSE(b.tile(0, 2).petScript);
    EXPECT_FALSE(b.tile(0, 2).isSpecial);
    EXPECT_FALSE(hit().pet);
    EXPECT_EQ(store().getInt("Dog", 0), 1);
    EXPECT_EQ(dog->unlockVal, 1);
    EXPECT_TRUE(b.walker->StartMoving) << "the dog's rescue lets the walk go on";
    game::PetBehaviour* pet = dog->follower();
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(pet->isDog);
    EXPECT_FALSE(pet->isCat);
    EXPECT_EQ(pet->closeTarget.get(), dogSpot);
    EXPECT_EQ(pet->player.get(), b.walker);
    // Only x and z are compared, because the follower stands on the ground mesh and its height
    // need not equal that of the caged model.
    const eng::vec3 from = pet->transform().position() - dog->animalT->transform().position();
    EXPECT_LT(glm::length(eng::vec2(from.x, from.z)), 0.05f) << "where the dog stood";
    EXPECT_TRUE(panel->activeSelf()) << "the new die is presented";
    EXPECT_EQ(unlock->currentDice, kDogDie);

    h.runUntil([&] { return !b.walker->StartMoving; }, 600);
    EXPECT_EQ(squareOf(b, b.gm->PSnode.get()), (Square{0, 3})) << "and ends where it was going";
    EXPECT_TRUE(b.diceButton->activeSelf());
}

struct EngageCase {
    const char* name;
    int steps;        // of the throw; the cage stands one tile away
    bool diceAtOnce;  // the dice button comes back as the blows start
    int blows;        // blows struck before the steps run out
};

class CageEngage : public PetBoard, public ::testing::WithParamInterface<EngageCase> {};

// The step onto the cage's tile is paid only at its stand spot, which the
// walk does not reach: the steps the throw had left are all blows.
TEST_P(CageEngage, TheBlowsSpendTheStepsLeftAndThenTheDiceComeBack) {
    const EngageCase& p = GetParam();
    game::SavingPet* dog = nullptr;
    build({}, [&](eng::Scene& s) { dog = &addDog(s, {0, 1}, 5); });
    walkTo({0, 1}, p.steps);
    ASSERT_EQ(hit().pet.get(), dog);
    EXPECT_EQ(b.diceButton->activeSelf(), p.diceAtOnce);
    int struck = 0;
    for (int k = 0; k < 5; ++k) {
        blow();
        h.frame();
        // A blow counts only if it lowered the hits by exactly one. With two steps left the hits
        // go 5, 4, 3; at the third blow the test looks for 5 - 2 - 1 = 2, finds 3, and struck
        // stays at 2.
        if (dog->hitCount == 5 - struck - 1) ++struck;
    }
    EXPECT_EQ(struck, p.blows) << "a blow with no steps left does nothing";
    EXPECT_EQ(dog->hitCount, 5 - p.blows) << "kept for the next visit";
    EXPECT_EQ(b.walker->playerState(), CharacterPose::Idle);
    EXPECT_TRUE(b.diceButton->activeSelf());
    EXPECT_TRUE(dog->gameObject().activeSelf()) << "not free yet";
    EXPECT_TRUE(b.walker->waypoints.empty()) << "the broken-off walk is given up";
    EXPECT_EQ(b.walker->index, 0);

    // The next throw walks a fresh path: off the cage's tile and on again.
    walkTo({0, 2}, 1);
    // Tile (0, 2) is next to the cage, so a throw of one is spent exactly. Being away from the
    // cage makes the next walk a real second visit and not a blow from the same stand.
    EXPECT_EQ(squareOf(b, b.gm->PSnode.get()), (Square{0, 2}));
    EXPECT_EQ(b.walker->RemainMoves, 0);
    walkTo({0, 1}, 2);
    EXPECT_EQ(hit().pet.get(), dog) << "a second visit takes up the blows again";
    EXPECT_EQ(b.walker->playerState(), CharacterPose::FreePet);
}

// The blows equal the steps in each row because entering the cage's tile costs nothing. The cage
// takes 5 hits, so even three blows leave 2 and the pet is not freed. The dice return at once only
// in the row with a single step.
INSTANTIATE_TEST_SUITE_P(Cases, CageEngage,
                         ::testing::Values(EngageCase{"OneStepLeft", 1, true, 1},
                                           EngageCase{"TwoStepsLeft", 2, false, 2},
                                           EngageCase{"ThreeStepsLeft", 3, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A visit that ran out of steps leaves the player standing on the site with
// blows still owed. Tapping his own tile at the next throw must take the blows
// up again, and the last one frees the pet; before, the tap did nothing and
// threw the whole throw away.
class LastBlow : public PetBoard, public ::testing::WithParamInterface<bool> {};

TEST_P(LastBlow, TappingTheSiteThePlayerStandsOnStrikesOnUntilThePetIsFree) {
    const bool cat = GetParam();
    game::SavingPet* site = nullptr;
    build({}, [&](eng::Scene& s) { site = cat ? &addCat(s, {0, 1}) : &addDog(s, {0, 1}, 5); });
    auto strikeWhilePosed = [&] {
        // The pose is the signal that blows are still accepted. The limit of 8 is more than the 5
        // hits of either site and keeps the loop finite if the pose does not end. The pause of
        // 1.05 s gives the cat time to land before the next blow.
        for (int k = 0; k < 8 && b.walker->playerState() == CharacterPose::FreePet; ++k) {
            blow();
            h.advance(1.05);
        }
    };
    walkTo({0, 1}, 4);
    ASSERT_EQ(hit().pet.get(), site);
    strikeWhilePosed();
    ASSERT_EQ(site->hitCount, 1) << "four steps, four blows";
    ASSERT_EQ(squareOf(b, b.gm->PSnode.get()), (Square{0, 1}));
    ASSERT_TRUE(b.diceButton->activeSelf());

    // One hit is left and three steps are thrown, so the last blow cannot fail for want of a step,
    // and steps remain when the pet comes free.
    b.throwDice(3);
    ASSERT_TRUE(b.tile(0, 1).isClickable) << "his own tile is offered";
    b.tapTile(h, {0, 1});
    h.runUntil([&] { return b.walker->playerState() == CharacterPose::FreePet; }, 240);
    EXPECT_EQ(hit().pet.get(), site) << "the site takes the player in again";
    EXPECT_EQ(b.walker->playerState(), CharacterPose::FreePet);
    EXPECT_FALSE(b.diceButton->activeSelf()) << "the throw is not over: steps are left";
    strikeWhilePosed();
    h.frame();
    EXPECT_EQ(site->hitCount, 0);
    EXPECT_FALSE(site->gameObject().activeSelf()) << "the last blow frees the pet";
    EXPECT_EQ(store().getInt(cat ? "Cat" : "Dog", 0), 1);
    // The two kinds end differently: the dog's rescue lets the walk go on, the cat's leaves the
    // player idle. Waiting for the button covers both without fixing how many frames either takes.
    h.runUntil([&] { return b.diceButton->activeSelf(); }, 600);
    EXPECT_TRUE(b.diceButton->activeSelf());
}

// The parameter is true for the cat and false for the dog, and the names in the test output follow
// from that.
INSTANTIATE_TEST_SUITE_P(Pets, LastBlow, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Cat" : "Dog"); });

// ---- the cat's tree ----------------------------------------------------------

TEST_F(PetBoard, TheCatJumpsDownOnePointPerBlowHoldsOnAtTheThirdAndIsFreeWhenItLands) {
    game::SavingPet* cat = nullptr;
    build({}, [&](eng::Scene& s) { cat = &addCat(s, {0, 2}); });
    EXPECT_EQ(catPose(*cat), 2) << "perched";
    EXPECT_EQ(cat->animalT->transform().parent(), &cat->Tpoints[0]->transform());
    walkTo({0, 2}, 8);
    ASSERT_EQ(hit().pet.get(), cat) << "the cat's site takes the player in like the dog's";
    EXPECT_EQ(b.walker->playerState(), CharacterPose::FreePet);
    const int left = b.walker->RemainMoves;

    // Blow k leaves the cat at this jump point (the third keeps it at the second).
    const int landsOn[5] = {0, 1, 1, 3, 4};
    // Indices are one behind the blow numbers: at k = 1, the second blow, index becomes 2,
    // hitCount 3, piece 1 is switched off and the cat lands on jump point 1 at local height 3.5.
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("blow " + std::to_string(k + 1));
        const eng::vec3 before = modelAt(*cat);
        blow();
        EXPECT_EQ(cat->index, k + 1);
        EXPECT_EQ(cat->hitCount, 4 - k);
        EXPECT_EQ(b.walker->RemainMoves, left - k - 1);
        EXPECT_FALSE(cat->parts[static_cast<size_t>(k)]->activeSelf()) << "a piece a blow";
        EXPECT_EQ(chips, k + 1);
        EXPECT_FALSE(cat->saveMeObj->activeSelf());
        if (k == 2) {
            EXPECT_EQ(catPose(*cat), 2) << "no jump";
            EXPECT_TRUE(eng::approxEqual(modelAt(*cat), before));
            // No jump is under way after the third blow, so there is nothing to wait for and blow
            // four follows at once.
            continue;
        }
        EXPECT_EQ(catPose(*cat), 3) << "jumping";
        if (k == 4) {
            // The hits are at 0 while the last jump is still in the air. A further blow here must
            // not spend a step, advance the index past 5 or throw more chips.
            blow();
            EXPECT_EQ(cat->index, 5) << "no blows are left: the player waits for the cat";
            EXPECT_EQ(b.walker->RemainMoves, left - 5);
            EXPECT_EQ(chips, 5);
        }
        // The jump is checked twice: at 0.5 s the site must still be on, and by 1.05 s the cat
        // must have landed. A change to the length of the jump has to stay between these two
        // moments or move them.
        h.advance(0.5);
        EXPECT_TRUE(cat->gameObject().activeSelf()) << "not free in mid-air";
        h.advance(0.55);
        // The pose and position are skipped after the fifth blow, because by then the site is
        // switched off and the checks after the loop take over.
        if (k < 4) {
            EXPECT_EQ(catPose(*cat), 2);
            EXPECT_TRUE(eng::approxEqual(modelAt(*cat), pointAt(*cat, landsOn[k])));
        }
    }
    // The last jump has landed on the ground point: the cat is free.
    EXPECT_FALSE(cat->gameObject().activeSelf());
    EXPECT_EQ(store().getInt("Cat", 0), 1);
    EXPECT_FALSE(b.tile(0, 2).isSpecial);
    EXPECT_EQ(b.walker->playerState(), CharacterPose::Idle);
    EXPECT_FALSE(b.walker->StartMoving) << "the cat's rescue does not walk on";
    EXPECT_TRUE(b.diceButton->activeSelf());
    game::PetBehaviour* pet = cat->follower();
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(pet->isCat);
    EXPECT_EQ(pet->closeTarget.get(), catSpot);
    EXPECT_EQ(unlock->currentDice, kCatDie);
}

// The cat's tree stops a walk that passes it; once the cat is free the player
// stands idle there, and the walk he was on is over: the next tap walks from
// the cat's tile to the tile tapped, not along what was left of the old path.
TEST_F(PetBoard, FreeingTheCatOnTheWayEndsThatWalk) {
    game::SavingPet* cat = nullptr;
    build({}, [&](eng::Scene& s) { cat = &addCat(s, {0, 2}); });
    walkTo({0, 4}, 8);
    ASSERT_EQ(hit().pet.get(), cat);
    ASSERT_EQ(squareOf(b, b.gm->PSnode.get()), (Square{0, 2}));
    for (int k = 0; k < 5; ++k) {
        blow();
        h.advance(1.05);
    }
    ASSERT_FALSE(cat->gameObject().activeSelf()) << "free";
    EXPECT_TRUE(b.walker->waypoints.empty());
    EXPECT_EQ(b.walker->index, 0);
    // A lit tile wears another material, so finding the original one on (0, 4) shows that the
    // abandoned target was cleared along with the path.
    EXPECT_EQ(materialOf(b, {0, 4}), b.tile(0, 4).orgMat) << "the old target is not lit";

    b.throwDice(1);
    b.tapTile(h, {1, 2});
    bool started = false;
    const std::vector<Square> course = courseOf<Square>(
        h, [&] { return squareOf(b, b.gm->PSnode.get()); },
        [&] {
            // The flag keeps the recording from ending before it begins. StartMoving is false just
            // after the tap as well as after arrival, so the end counts only once the walk has
            // been seen moving.
            started = started || b.walker->StartMoving;
            return started && !b.walker->StartMoving;
        });
    EXPECT_EQ(course, (std::vector<Square>{{0, 2}, {1, 2}})) << "one step, straight there";
}

// The caged dog shifts between its two idle poses, a fresh draw every 3 s,
// for as long as its site is on.
TEST_F(PetBoard, TheCagedDogRedrawsItsIdlePoseEveryThreeSecondsWhileItsSiteIsOn) {
    game::SavingPet* dog = nullptr;
    build({}, [&](eng::Scene& s) { dog = &addDog(s, {0, 2}, 2); });
    std::vector<int> seen;
    for (int k = 0; k < 12; ++k) {
        // The mark 7 is neither idle pose. Setting it before each wait means that a 7 afterwards
        // would reveal a round without a draw, which a repeated 0 or 1 could not.
        dog->petAnim->setInteger("dog", 7);
        h.advance(3.0);
        seen.push_back(dog->petAnim->getInteger("dog"));
    }
    for (int v : seen) EXPECT_TRUE(v == 0 || v == 1) << v;
    EXPECT_NE(std::count(seen.begin(), seen.end(), 0), 0) << "both poses come up";
    EXPECT_NE(std::count(seen.begin(), seen.end(), 1), 0) << "both poses come up";

    dog->gameObject().setActive(false);
    dog->petAnim->setInteger("dog", 7);
    // Four seconds is longer than the 3 s between draws, so at least one draw would have replaced
    // the 7 if the dog were still at it.
    h.advance(4.0);
    EXPECT_EQ(dog->petAnim->getInteger("dog"), 7) << "switched off, it stops";
}

TEST_F(PetBoard, ABlowPastTheLastPieceOnlySwitchesTheCatsSiteOff) {
    game::SavingPet* cat = nullptr;
    build({}, [&](eng::Scene& s) { cat = &addCat(s, {0, 2}); });
    // The index is forced past the tree's pieces while one hit is left, a state that five ordinary
    // blows do not reach. The site is also handed to the player directly, with 3 steps, so any
    // step spent would be visible.
    cat->index = game::SavingPet::kPastLastPiece;
    cat->hitCount = 1;
    b.walker->RemainMoves = 3;
    hit().pet = cat;
    blow();
    h.frame();
    EXPECT_FALSE(cat->gameObject().activeSelf());
    EXPECT_EQ(cat->hitCount, 1);
    EXPECT_EQ(b.walker->RemainMoves, 3) << "no step is spent";
    EXPECT_EQ(store().getInt("Cat", 0), 0) << "not freed: the site is back next time";
    EXPECT_EQ(cat->follower(), nullptr);
}

// ---- saved rescue ------------------------------------------------------------

struct SavedCase {
    const char* name;
    bool cat;
};

class SavedRescue : public PetBoard, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedRescue, AFreedPetStartsBesideThePlayerAndItsSiteIsGone) {
    const bool cat = GetParam().cat;
    game::SavingPet* pet = nullptr;
    // The rescue has to be in the store before build(), because the site looks for it as the board
    // comes up.
    store().setInt(cat ? "Cat" : "Dog", 1);
    build({}, [&](eng::Scene& s) { pet = cat ? &addCat(s, {1, 3}) : &addDog(s, {1, 3}, 2); });
    EXPECT_FALSE(pet->gameObject().activeSelf());
    EXPECT_EQ(pet->unlockVal, 1);
    game::PetBehaviour* follower = pet->follower();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->isCat, cat);
    EXPECT_EQ(follower->isDog, !cat);
    EXPECT_EQ(follower->closeTarget.get(), cat ? catSpot : dogSpot);
    EXPECT_EQ(h.scene.findObjectsOfType<game::PetBehaviour>().size(), 1u);
    EXPECT_LT(eng::distance(follower->transform().position(), b.player->transform().position()),
              follower->distance)
        << "it starts at its spot beside the player and rests there";
    EXPECT_TRUE(follower->stopMoving);
    const auto& dice = b.dice->totalDice;
    // Exactly one entry is required: none would leave the die out of the roll, and two would throw
    // it twice.
    EXPECT_EQ(std::count(dice.begin(), dice.end(), cat ? kCatDie : kDogDie), 1)
        << "its die is in every roll";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedRescue,
                         ::testing::Values(SavedCase{"Cat", true}, SavedCase{"Dog", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PetBoard, ProgressOnASiteIsNotSavedButTheRescueIs) {
    game::SavingPet* dog = nullptr;
    // Keeping the step in a variable matters less than what it does on a reload: it runs again and
    // points dog at the new site. The earlier pointer belongs to the old scene, and hit() likewise
    // finds the new player's object afterwards.
    auto extra = [&](eng::Scene& s) { dog = &addDog(s, {0, 1}, 2); };
    build({}, extra);
    hit().pet = dog;
    b.walker->RemainMoves = 5;
    blow();
    EXPECT_EQ(dog->hitCount, 1);
    h.scene.reload();
    b.settle(h);
    EXPECT_EQ(dog->hitCount, 2) << "a new start begins the cage afresh";
    EXPECT_TRUE(dog->gameObject().activeSelf());

    // The reload put the cage back to 2 hits and made a new player, so the site and the steps must
    // be set again, and two blows are now needed.
    hit().pet = dog;
    b.walker->RemainMoves = 5;
    blow();
    blow();
    h.frame();
    ASSERT_FALSE(dog->gameObject().activeSelf());
    h.scene.reload();
    b.settle(h);
    EXPECT_FALSE(dog->gameObject().activeSelf()) << "freed for good";
    EXPECT_NE(dog->follower(), nullptr);
}

// ---- followers ---------------------------------------------------------------

TEST_F(PetBoard, AFollowerRunsAfterThePlayerOverTheGroundAndRestsBesideHim) {
    store().setInt("Dog", 1);
    game::SavingPet* dog = nullptr;
    build({}, [&](eng::Scene& s) { dog = &addDog(s, {3, 5}, 1); });
    ASSERT_TRUE(h.scene.system<eng::NavMeshSystem>().hasMesh());
    EXPECT_EQ(ground->openTiles(), 24u);
    game::PetBehaviour& pet = *dog->follower();
    h.frames(5);
    ASSERT_TRUE(pet.stopMoving);
    EXPECT_FALSE(pet.agent->enabled()) << "resting: off the crowd";
    EXPECT_TRUE(pet.agentObs->enabled()) << "and in the others' way";

    // The player is taken four tiles along the row.
    b.player->transform().setPosition(b.top(0, 4));
    h.frame();
    EXPECT_FALSE(pet.stopMoving);
    EXPECT_FALSE(pet.stopIt);
    EXPECT_EQ(pet.pose(), game::PetBehaviour::kDogRun);
    EXPECT_TRUE(pet.agent->enabled());
    EXPECT_FALSE(pet.agentObs->enabled());
    ASSERT_TRUE(h.runUntil([&] { return pet.stopMoving; }, 600)) << "it catches up";
    EXPECT_LT(eng::distance(pet.transform().position(), b.player->transform().position()),
              pet.distance);
    EXPECT_NEAR(pet.transform().position().y, b.top(0, 4).y, 0.05f) << "on the tile tops";
    EXPECT_TRUE(pet.pose() == 0 || pet.pose() == 1);

    // The rest pose is picked once per rest, not every frame.
    pet.anim->setInteger("dog", 7);
    h.frames(30);
    EXPECT_EQ(pet.pose(), 7);
    b.player->transform().setPosition(b.top(0, 0));
    h.frame();
    EXPECT_EQ(pet.pose(), game::PetBehaviour::kDogRun);
    ASSERT_TRUE(h.runUntil([&] { return pet.stopMoving; }, 600));
    EXPECT_TRUE(pet.pose() == 0 || pet.pose() == 1) << "a new rest, a new pose";
}

TEST_F(PetBoard, TheGroundGrowsWhenLockedLandOpens) {
    BoardPlan plan;
    plan.cols = 6;
    build(plan, [&](eng::Scene&) {
        // The last two columns are a locked area.
        for (int r = 0; r < 4; ++r) {
            // The tiles are locked while the scene is being loaded, so the ground's first build
            // already leaves them out. On 4 rows of 6 that gives 16 open tiles; opening column 4
            // adds 4 to make 20, and column 5 stays cut off.
            for (int c = 4; c < 6; ++c) b.tile(r, c).isLocked = true;
        }
    });
    eng::NavMeshSystem& nav = h.scene.system<eng::NavMeshSystem>();
    EXPECT_EQ(ground->openTiles(), 16u);
    EXPECT_FALSE(nav.isReachable(b.top(1, 1), b.top(1, 5)));
    for (int r = 0; r < 4; ++r) b.tile(r, 4).isLocked = false;
    h.frame();
    EXPECT_EQ(ground->openTiles(), 20u);
    EXPECT_TRUE(nav.isReachable(b.top(1, 1), b.top(1, 4)));
    EXPECT_FALSE(nav.isReachable(b.top(1, 1), b.top(1, 5)));
}

// ---- the pets' dice and the new-die panel --------------------------------------

struct RollCase {
    const char* name;
    bool petFirst;  // the pet's die is read before the player's
};

class PetDieRoll : public ::testing::TestWithParam<RollCase> {};

// A pet's die goes into the roll when its follower starts; read before or
// after the player's die, it adds nothing and does not keep the player's die
// from closing the roll.
TEST_P(PetDieRoll, ThePetsDieIsThrownAndReadWithoutHoldingUpTheRoll) {
    const bool petFirst = GetParam().petFirst;
    dice_testing::DiceWorld w(0, 1.0f / 60.0f, [](eng::Scene& s) {
        s.addTemplate(kDogDie, [](eng::Scene& sc) -> eng::GameObject& {
            return stillPetDie(sc, kDogDie, false);
        });
    });
    eng::Scene& s = w.scene();
    // To have the pet's die read first, the list is emptied before the follower starts and adds
    // its own at index 0. The player's die goes in behind it below. In the other case the player's
    // die is already there and the pet's comes second.
    if (petFirst) w.dm->totalDice.clear();
    eng::GameObject& follower = s.createObject("Dog");
    game::PetBehaviour& pet = follower.addComponent<game::PetBehaviour>();
    pet.isDog = true;
    pet.spawnDice = kDogDie;
    // The follower adds its die when it starts, which takes this frame. It has no agent, animator
    // or site, as nothing but its place in the roll matters here.
    w.h.frame();
    if (petFirst) w.dm->totalDice.push_back(w.dm->AllDice[0]);
    ASSERT_EQ(w.dm->totalDice.size(), 2u);
    EXPECT_EQ(w.dm->totalDice[petFirst ? 0 : 1], kDogDie);

    w.h.tap(w.buttonPoint());
    w.h.advance(2.5);
    std::vector<game::DiceDrop*> dice = s.findObjectsOfType<game::DiceDrop>();
    const auto petDie =
        std::find_if(dice.begin(), dice.end(), [](game::DiceDrop* d) { return d->isDog; });
    ASSERT_NE(petDie, dice.end()) << "thrown with the roll";
    EXPECT_FALSE((*petDie)->checkIt) << "read";
    EXPECT_EQ((*petDie)->DiceNo, 0) << "not counted among the player's dice";
    EXPECT_EQ(w.gm->stepsTomove, 1) << "only the player's die counts";
    EXPECT_EQ(w.walker->RemainMoves, 1);
    EXPECT_EQ(w.dm->checkDice, 0) << "the roll was closed";
    EXPECT_EQ(w.dm->dropDiceList.size(), 1u) << "the pet's die stays where it landed";

    // The next throw clears it away and brings the pet's new die.
    w.dm->ResetDice();
    w.h.advance(0.5);
    w.h.tap(w.buttonPoint());
    w.h.advance(2.5);
    dice = s.findObjectsOfType<game::DiceDrop>();
    // The first roll's pet die was still lying there, so a count of 2 would mean that it was not
    // cleared when the new one was thrown.
    EXPECT_EQ(std::count_if(dice.begin(), dice.end(), [](game::DiceDrop* d) { return d->isDog; }),
              1)
        << "one pet die on the board, not one per roll";

    // The shop's rebuild of the owned dice keeps the pet's die, after them.
    w.dm->LoadStoreMenu();
    // The rebuilt order is the same for both cases: the owned die first and the pet's after it,
    // even when the pet's had been put in front.
    EXPECT_EQ(w.dm->totalDice, (std::vector<std::string>{w.dm->AllDice[0], kDogDie}));
}

INSTANTIATE_TEST_SUITE_P(Orders, PetDieRoll,
                         ::testing::Values(RollCase{"PlayerFirst", false},
                                           RollCase{"PetFirst", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PetBoard, TheNewDiePanelPresentsTheDieOfThePetJustFreedEvenWhileStillUp) {
    game::SavingPet* dog = nullptr;
    game::SavingPet* cat = nullptr;
    build({}, [&](eng::Scene& s) {
        dog = &addDog(s, {0, 1}, 1);
        cat = &addCat(s, {2, 1});
    });
    // The site is handed over directly and has a single hit, so one blow frees the dog without a
    // walk.
    hit().pet = dog;
    b.walker->RemainMoves = 5;
    blow();
    h.frame();
    ASSERT_TRUE(panel->activeSelf());
    // A Ref reads as null once its object is destroyed. Holding one to the dog's copy lets the
    // test check later that the copy is really gone and not merely replaced in tempDice.
    const eng::Ref<eng::GameObject> shown = unlock->tempDice;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name(), kDogDie);
    EXPECT_EQ(shown->layer(), eng::Layer::UI);
    EXPECT_FALSE(shown->getComponent<game::DiceDrop>()->enabled()) << "on show, not thrown";

    // The cat comes free while the dog's die is still on show.
    cat->hitCount = 0;
    cat->animalT->transform().setParent(&cat->Tpoints[4]->transform());
    cat->animalT->transform().setLocalPosition(eng::vec3(0.0f));
    h.frames(2);
    ASSERT_FALSE(cat->gameObject().activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_TRUE(unlock->tempDice);
    EXPECT_EQ(unlock->tempDice->name(), kCatDie);
    EXPECT_FALSE(shown) << "the dog's copy is put away";

    panel->setActive(false);
    h.frame();
    EXPECT_FALSE(unlock->tempDice);
}

}  // namespace

// ---- the island's pets -------------------------------------------------------

namespace {

const std::string kIsland = std::string(STEPSTONE_CONTENT_DIR) + "/island.json";

game::SavingPet* siteNamed(eng::Scene& s, const std::string& name) {
    // Passing true includes switched-off objects. A freed pet's site is off, so without it the
    // lookup would miss the very sites that some tests ask about. Null means there is no site of
    // that name.
    for (game::SavingPet* p : s.findObjectsOfType<game::SavingPet>(true)) {
        if (p->animalName == name) return p;
    }
    return nullptr;
}

game::Node& islandTile(content::GridPos at) {
    // The at() calls throw on a square outside the grid instead of reading past it. The scene must
    // be loaded, and the square must hold a tile, because the pointer is dereferenced.
    return *game::GameManager::Instance->Row_Col.at(static_cast<size_t>(at.row))
                .rows.at(static_cast<size_t>(at.col))
                .get();
}

TEST(IslandPets, EachSiteStandsOnItsTileWiredForItsKind) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    ASSERT_FALSE(data.pets.empty());
    Headless h;
    h.load(content::islandScene(data));
    // The sites find their tiles and the pets their places after loading, so the tests give the
    // island this time before they look.
    h.advance(1.2);
    game::GameManager& gm = *game::GameManager::Instance;
    for (const content::Placement& p : data.pets) {
        SCOPED_TRACE(p.name);
        game::SavingPet* pet = siteNamed(h.scene, p.name);
        ASSERT_NE(pet, nullptr);
        const bool cat = p.kind == "cat";
        EXPECT_EQ(pet->isCat, cat);
        EXPECT_EQ(pet->isDog, !cat);
        EXPECT_EQ(pet->hitCount, p.hits);
        game::Node& tile = islandTile(p.at);
        EXPECT_EQ(pet->currArea.get(), &tile);
        EXPECT_EQ(tile.petScript.get(), pet);
        EXPECT_TRUE(tile.isSpecial);
        EXPECT_TRUE(pet->saveMeObj && pet->saveMeObj->activeSelf());
        EXPECT_TRUE(pet->canvaObj && !pet->canvaObj->activeSelf());
        ASSERT_TRUE(pet->petAnim);
        if (cat) {
            EXPECT_EQ(pet->parts.size(), 5u);
            EXPECT_EQ(pet->Tpoints.size(), 5u);
            EXPECT_EQ(pet->petAnim->getInteger("cat"), 2);
            EXPECT_TRUE(h.scene.hasTemplate(pet->cutPar));
        } else {
            // The content gives the number of hits and the code knocks off five pieces a blow. A
            // cage with a different number of bars would come free with bars still standing, or
            // run out of them early.
            EXPECT_EQ(pet->parts.size(), static_cast<size_t>(5 * p.hits));
            for (const auto& piece : pet->parts) {
                eng::Rigidbody* rb = piece ? piece->getComponent<eng::Rigidbody>() : nullptr;
                ASSERT_NE(rb, nullptr);
                EXPECT_TRUE(rb->isKinematic());
            }
        }
    }
    // The followers' templates and their dice.
    ASSERT_EQ(gm.TotalPet.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        eng::GameObject& o =
            h.scene.instantiate(gm.TotalPet[k], eng::vec3(0.0f), eng::identityQuat());
        game::PetBehaviour* pet = o.getComponent<game::PetBehaviour>();
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(pet->isCat, k == 0) << "entry 0 is the cat";
        EXPECT_TRUE(pet->agent && pet->agentObs && pet->anim);
        eng::GameObject& die =
            h.scene.instantiate(pet->spawnDice, eng::vec3(0.0f, 200.0f, 0.0f), eng::identityQuat());
        game::DiceDrop* drop = die.getComponent<game::DiceDrop>();
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->isCat, k == 0);
        EXPECT_EQ(drop->isDog, k == 1);
        EXPECT_FALSE(drop->isPlayerDie());
        h.scene.destroy(o);
        h.scene.destroy(die);
    }
    game::Follower& w = *gm.playerScript;
    EXPECT_TRUE(w.catPos && w.dogPos);
    game::DiceManager& dm = *game::DiceManager::Instance;
    ASSERT_TRUE(dm.UiDiceUnlock);
    EXPECT_FALSE(dm.UiDiceUnlock->gameObject().activeSelf());
    EXPECT_TRUE(h.scene.system<eng::NavMeshSystem>().hasMesh());
}

// Each area that opens joins the pets' ground over its one-tile bridge, a few
// pieces of the mesh a frame, and the ground ends as a whole build of the open
// land would make it: an agent radius inside every shore, never over water.
TEST(IslandPets, EachAreaThatOpensJoinsThePetsGroundOverItsBridgeAFewTilesAFrame) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    Headless h;
    h.load(content::islandScene(data));
    h.advance(1.2);
    eng::NavMeshSystem& nav = h.scene.system<eng::NavMeshSystem>();
    const eng::vec3 start = data.tileCentre(data.playerStart);
    for (int area = 1; area <= 3; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        content::GridPos inArea;
        for (int r = 0; r < data.rows; ++r) {
            for (int c = 0; c < data.cols; ++c) {
                const content::Square& sq = data.square({r, c});
                if (!sq.land || sq.area != area) continue;
                // Opening a tile is just this flag; the ground is expected to notice it in a later
                // frame. That is why the area must still be out of reach just below, before a
                // frame has run. The last tile visited is kept as the point to test.
                islandTile({r, c}).isLocked = false;
                inArea = {r, c};
            }
        }
        EXPECT_FALSE(nav.isReachable(start, data.tileCentre(inArea)));
        int frames = 0;
        // At least one frame has to run before the count of pending pieces means anything, since
        // nothing is queued until the ground has seen the change. The limit of 100 frames ends the
        // loop if the work does not finish.
        do {
            h.frame();
            ++frames;
            EXPECT_LE(nav.tilesRebuilt(), nav.settings().tilesPerFrame);
        } while (nav.tilesPending() > 0 && frames < 100);
        EXPECT_GT(frames, 1);
        EXPECT_EQ(nav.tilesPending(), 0);
        EXPECT_TRUE(nav.isReachable(start, data.tileCentre(inArea)));
    }

    // From the centre of a water square it is half a pitch to the nearest land, and the mesh
    // begins one agent radius further in. With a pitch of 4 and a radius of 0.5, for example, no
    // mesh point may be nearer than 2.5, less the 0.05 tolerance.
    const float shore = data.pitch * 0.5f + nav.settings().agentRadius;
    for (int r = 0; r < data.rows; ++r) {
        for (int c = 0; c < data.cols; ++c) {
            const eng::vec3 centre = data.tileCentre({r, c});
            if (data.square({r, c}).land) {
                EXPECT_TRUE(nav.isReachable(start, centre)) << "land at " << r << ", " << c;
                continue;
            }
            const auto near = nav.nearestPoint(centre);
            // No point at all near a water square is a good result too: there is no mesh there to
            // measure.
            if (!near) continue;
            EXPECT_GE(glm::length(eng::vec2(near->x - centre.x, near->z - centre.z)), shore - 0.05f)
                << "water at " << r << ", " << c;
        }
    }

    const eng::vec3 lo = data.tileCentre({0, 0});
    const eng::vec3 hi = data.tileCentre({data.rows - 1, data.cols - 1});
    // The mesh is compared by what it answers: one nearest point per unit over the whole board.
    // This catches a shifted edge that an equal number of polygons would hide.
    auto sample = [&] {
        std::vector<std::optional<eng::vec3>> points;
        for (float z = lo.z; z <= hi.z; z += 1.0f) {
            for (float x = lo.x; x <= hi.x; x += 1.0f)
                points.push_back(nav.nearestPoint({x, 0, z}));
        }
        return points;
    };
    const auto grown = sample();
    const int polygons = nav.polygonCount();
    // The grown answers and polygon count are taken first, as clearing the mesh destroys them. The
    // rebuild is then read directly after the call, with no frames between.
    nav.clear();
    h.scene.findObjectOfType<game::PetGround>()->rebuild();
    EXPECT_EQ(nav.polygonCount(), polygons);
    const auto whole = sample();
    ASSERT_EQ(grown.size(), whole.size());
    int differ = 0;
    for (size_t i = 0; i < grown.size(); ++i) {
        // Two samples agree if both found nothing, or both found points less than 0.0001 apart.
        // Comparing has_value first also makes it safe to read the second point when the first
        // exists.
        const bool same = grown[i].has_value() == whole[i].has_value() &&
                          (!grown[i] || glm::distance(*grown[i], *whole[i]) < 1e-4f);
        differ += same ? 0 : 1;
    }
    EXPECT_EQ(differ, 0) << "points that snap elsewhere than on a whole build";
}

TEST(IslandPets, ThePlayersPetBlowPoseStrikesTheSiteOnceAStep) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    Headless h;
    h.load(content::islandScene(data));
    h.advance(1.2);
    game::SavingPet* dog = nullptr;
    for (const content::Placement& p : data.pets) {
        if (p.kind == "dog") dog = siteNamed(h.scene, p.name);
    }
    ASSERT_NE(dog, nullptr);
    game::Follower& w = *game::GameManager::Instance->playerScript;
    // The site and the steps are set by hand, but the blows are not: no message is sent here, so
    // they must come from the events of the player's own clip. Two steps give two blows, and 2
    // times 5 pieces leaves the index at 10.
    w.animScript->pet = dog;
    w.RemainMoves = 2;
    w.setPlayerState(CharacterPose::FreePet);
    const int before = dog->hitCount;
    h.advance(2.0);
    EXPECT_EQ(dog->hitCount, before - 2) << "one blow a step";
    EXPECT_EQ(w.RemainMoves, 0);
    EXPECT_EQ(w.playerState(), CharacterPose::Idle) << "the blows end with the steps";
    EXPECT_EQ(dog->index, 10);
}

TEST(IslandPets, FreedPetsStartBesideThePlayerWithTheirDiceInTheRoll) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    Headless h;
    for (const content::Placement& p : data.pets) {
        // The keys are the pets' names in the content, the same ones the sites use, and they are
        // set before loading so that the pets count as freed from the start.
        h.scene.system<eng::KeyValueStore>().setInt(p.name, 1);
    }
    h.load(content::islandScene(data));
    h.advance(1.2);
    game::Follower& w = *game::GameManager::Instance->playerScript;
    std::vector<game::PetBehaviour*> pets = h.scene.findObjectsOfType<game::PetBehaviour>();
    ASSERT_EQ(pets.size(), data.pets.size());
    for (game::PetBehaviour* pet : pets) {
        SCOPED_TRACE(pet->isCat ? "cat" : "dog");
        EXPECT_EQ(pet->closeTarget.get(), pet->isCat ? w.catPos.get() : w.dogPos.get());
        EXPECT_TRUE(pet->stopMoving) << "resting at its spot beside the player";
    }
    for (const content::Placement& p : data.pets) {
        EXPECT_FALSE(siteNamed(h.scene, p.name)->gameObject().activeSelf()) << p.name;
    }
    const std::vector<std::string>& dice = game::DiceManager::Instance->totalDice;
    EXPECT_EQ(dice.size(), 1u + data.pets.size()) << "the first die and one per pet";
}

TEST(IslandPets, ACatThatCannotComeDownInFiveBlowsIsAContentError) {
    content::IslandData data = content::loadIslandFile(kIsland);
    size_t cat = 0;
    while (cat < data.pets.size() && data.pets[cat].kind != "cat") ++cat;
    ASSERT_LT(cat, data.pets.size());
    data.pets[cat].hits = 4;
    Headless h;
    try {
        h.load(content::islandScene(data));
        // FAIL records the failure and returns from the test, so a load that wrongly succeeds does
        // not reach the checks in the catch block.
        FAIL() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_EQ(e.path(), "pets[" + std::to_string(cat) + "].hits");
        EXPECT_NE(std::string(e.what()).find("island.json"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

// The pets' dice lie on the board after every roll; the built-in player
// still plays turn after turn.
TEST(IslandPets, TheBuiltInPlayerPlaysOnWithThePetsDiceLyingAbout) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    Headless h;
    for (const content::Placement& p : data.pets) {
        h.scene.system<eng::KeyValueStore>().setInt(p.name, 1);
    }
    h.scene.input().setScreenSize({540.0f, 960.0f});
    h.load(content::islandScene(data));
    std::ostringstream log;
    game::AutoPlayer player(3, 1, log);
    // The player decides before each frame and ends the loop by returning false. The limit of
    // 12000 frames, 200 s at 60 frames a second, stops a game that hangs; the turn count below
    // then shows it fell short.
    for (int i = 0; i < 60 * 200 && player.beforeFrame(h.scene); ++i) h.frame();
    EXPECT_FALSE(player.failed()) << player.failure() << "\n" << log.str();
    EXPECT_EQ(player.turnsPlayed(), 3) << log.str();
    const auto& dice = game::DiceManager::Instance->dropDiceList;
    EXPECT_FALSE(dice.empty()) << "the pets' dice of the last roll are still there";
    // The owned dice are taken away after their reading, so whatever is still listed here must
    // belong to a pet.
    for (const auto& d : dice) EXPECT_TRUE(d && (d->isCat || d->isDog));
}

}  // namespace

namespace {

// A round on the island as it is played: the player walks onto each pet's
// tile and his own blow clip strikes the pet free, the new-die panel presents
// the pet's die, a die and a face are bought through the shop's panel, and
// the next roll throws the owned dice and both pets' dice together.
class IslandRound : public ::testing::Test {
  protected:
    void SetUp() override {
        // The opened areas and the screen size are set before loading, so the island comes up with
        // its land open and the board camera maps taps to the right size. The pointers to the
        // managers are taken only once the game is in play.
        eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
        for (const content::AreaData& a : data.areas) kv.setInt(a.name, 1);  // all land open
        h.scene.input().setScreenSize({540.0f, 960.0f});
        h.load(content::islandScene(data));
        ASSERT_TRUE(h.runUntil([] { return game::UiManager::IsPlaying(); }, 600));
        h.advance(0.5);
        gm = game::GameManager::Instance;
        dm = game::DiceManager::Instance;
        w = gm->playerScript.get();
    }

    // Puts the player on a tile next to `to` and walks him onto it with a
    // throw of `steps`, tapping it through the board camera.
    void walkOnto(game::Node& to, int steps) {
        game::Node* from = nullptr;
        for (const eng::Ref<game::Node>& n : to.connections) {
            // Special, locked and blocked tiles are passed over, so the player does not begin on
            // another site or on a tile he cannot leave. If several neighbours fit, the last one
            // is used.
            if (n && !n->isSpecial && !n->isLocked && !n->isObstacle) from = n.get();
        }
        ASSERT_NE(from, nullptr) << "a plain tile beside it";
        w->transform().setPosition(from->Tpoint->transform().position());
        // The player was moved by hand, and the game manager needs some frames to register the
        // tile under him. The path starts from that tile, so the check comes before the steps are
        // given. A failed ASSERT here leaves this helper only; the calling test carries on.
        h.frames(3);
        ASSERT_EQ(gm->PSnode.get(), from);
        gm->stepsTomove = steps;
        w->RemainMoves = steps;
        // The steps are written directly in place of a roll, so the reachable tiles must be worked
        // out by this call before the target can be tapped.
        w->checkAvability();
        h.advance(1.0);
        ASSERT_TRUE(to.isClickable);
        eng::Camera* eye = eng::Camera::main(h.scene);
        ASSERT_NE(eye, nullptr);
        h.tap(eng::vec2(eye->worldToScreenPoint(to.Tpoint->transform().position())));
    }

    void roll() {
        // The dice button is off while the player walks or works, and a tap then would be lost, so
        // the roll waits for it.
        ASSERT_TRUE(h.runUntil([&] { return dm->diceCanvaObj->activeSelf(); }, 900));
        eng::RectTransform* button =
            dm->diceCanvaObj->transform().child(0)->gameObject().getComponent<eng::RectTransform>();
        h.tap(button->screenRect().center());
    }

    const content::IslandData data = content::loadIslandFile(kIsland);
    Headless h;
    game::GameManager* gm = nullptr;
    game::DiceManager* dm = nullptr;
    game::Follower* w = nullptr;
};

eng::Button* buttonNamed(eng::GameObject& root, const std::string& name) {
    // Switched-off buttons are searched too, so a button can be found whether or not its panel is
    // open. The result is null if no button has the name.
    for (eng::Button* b : root.getComponentsInChildren<eng::Button>(true)) {
        if (b->gameObject().name() == name) return b;
    }
    return nullptr;
}

// How near the player comes to what still stands of a site (the cage's
// roof, rails and bars; the tree's trunk and branches) at body height.
float nearestSitePart(const game::SavingPet& site, eng::vec3 player) {
    float nearest = 1e9f;
    for (const eng::MeshRenderer* r :
         site.gameObject().getComponentsInChildren<eng::MeshRenderer>()) {
        // The layer keeps the measure to the site's solid parts, and parts already knocked away
        // and switched off no longer count as something to stand inside.
        if (!r->gameObject().activeInHierarchy() || r->gameObject().layer() != eng::Layer::Props)
            continue;
        const eng::MeshFilter* mf = r->filter();
        if (!mf || !mf->mesh) continue;
        const eng::mat4& m = r->transform().localToWorldMatrix();
        eng::vec2 lo(1e9f), hi(-1e9f);
        for (const eng::Vertex& v : mf->mesh->vertices) {
            const eng::vec3 p(m * eng::vec4(v.position, 1.0f));
            // Only vertices between 0.6 and 3.2 above the player's feet count, so low things he
            // can step over and parts over his head do not make him seem too close.
            if (p.y < player.y + 0.6f || p.y > player.y + 3.2f) continue;
            lo = glm::min(lo, eng::vec2(p.x, p.z));
            hi = glm::max(hi, eng::vec2(p.x, p.z));
        }
        // If no vertex fell in the height band, the box still has its inverted starting values and
        // would give a meaningless distance.
        if (lo.x > hi.x) continue;
        const eng::vec2 at(player.x, player.z);
        // This is the flat distance from the player to the part's box, and zero if he is inside
        // it. For a player at (0, 0) and a box from (1, 2) to (3, 4), the larger gaps are 1 and 2,
        // so the distance is about 2.24.
        nearest =
            std::min(nearest, glm::length(glm::max(glm::max(lo - at, at - hi), eng::vec2(0.0f))));
    }
    return nearest;
}

// The player strikes each site from beside it, never from inside the cage or
// the trunk, and his blows still free the pet from there.
TEST_F(IslandRound, ThePlayerStrikesEachSiteFromOutsideIt) {
    for (const content::Placement& p : data.pets) {
        SCOPED_TRACE(p.name);
        game::SavingPet* site = siteNamed(h.scene, p.name);
        ASSERT_NE(site, nullptr);
        // The steps equal the blows needed, because the walk is stopped before the step onto the
        // site's tile is paid.
        walkOnto(*site->currArea, site->hitCount);
        float nearest = 1e9f;
        int blowFrames = 0;
        ASSERT_TRUE(h.runUntil(
            [&] {
                game::Hit* hit = w->animScript.get();
                // The condition is used to take a measurement on each frame, not just to end the
                // wait. Frames before the site has taken the player in are left out, as are those
                // after it is switched off. The frame count proves that something was measured,
                // since nearest would otherwise pass at its huge starting value.
                if (hit && hit->pet.get() == site && site->gameObject().activeInHierarchy()) {
                    ++blowFrames;
                    nearest = std::min(nearest, nearestSitePart(*site, w->transform().position()));
                }
                return !site->gameObject().activeSelf();
            },
            60 * 12))
            << site->hitCount << " blows left";
        EXPECT_GT(blowFrames, 0) << "the site was worked";
        EXPECT_GE(nearest, 0.45f) << "half a body clear of the site";
        // The next pet's walk begins by moving the player by hand, so this one must be over first,
        // with the dice back. The panel is then closed so that it does not stand over the board.
        ASSERT_TRUE(
            h.runUntil([&] { return !w->StartMoving && dm->diceCanvaObj->activeSelf(); }, 900));
        dm->UiDiceUnlock->gameObject().setActive(false);
    }
}

TEST_F(IslandRound, FreedPetsRollWithTheDiceBoughtAtTheShop) {
    game::DiceUnlock& panel = *dm->UiDiceUnlock;
    std::vector<std::string> petDice;
    for (const content::Placement& p : data.pets) {
        SCOPED_TRACE(p.name);
        game::SavingPet* site = siteNamed(h.scene, p.name);
        ASSERT_NE(site, nullptr);
        walkOnto(*site->currArea, site->hitCount);
        ASSERT_TRUE(h.runUntil([&] { return !site->gameObject().activeSelf(); }, 60 * 12))
            << "struck free by the blow clip, " << site->hitCount << " blows left";
        EXPECT_EQ(h.scene.system<eng::KeyValueStore>().getInt(p.name, 0), 1);
        game::PetBehaviour* pet = site->follower();
        ASSERT_NE(pet, nullptr);
        petDice.push_back(pet->spawnDice);

        // The panel shows the pet's die, still and on the interface layer.
        ASSERT_TRUE(panel.gameObject().activeInHierarchy());
        eng::Ref<eng::GameObject> shown = panel.tempDice;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->name(), pet->spawnDice);
        EXPECT_EQ(shown->layer(), eng::Layer::UI);
        // The die on show must not fall or tumble like a thrown one, so its position is compared
        // across a full second.
        const eng::vec3 at = shown->transform().position();
        h.advance(1.0);
        EXPECT_TRUE(eng::approxEqual(shown->transform().position(), at)) << "it stays put";
        eng::Button* collect = buttonNamed(panel.gameObject(), "Collect");
        ASSERT_NE(collect, nullptr);
        collect->onClick.invoke();
        EXPECT_FALSE(panel.gameObject().activeSelf());
        h.frame();
        EXPECT_FALSE(shown) << "put away with the panel";
        ASSERT_TRUE(
            h.runUntil([&] { return !w->StartMoving && dm->diceCanvaObj->activeSelf(); }, 900));
    }
    // The pets' dice follow the owned die in the order in which the pets were freed.
    ASSERT_EQ(dm->totalDice, (std::vector<std::string>{dm->AllDice[0], petDice[0], petDice[1]}));

    // The shop: a walk onto its tile opens the panel; a second die and one
    // face of it are bought through the panel's buttons.
    game::DiceShop* shop = h.scene.findObjectOfType<game::DiceShop>();
    ASSERT_NE(shop, nullptr);
    game::DiceUps& blue = dm->DiceUpg.at(1);
    // The supply is set to exactly the price of the new die plus that of one face, so the balance
    // of 0 checked below shows that both were charged, and charged once.
    game::setSupplyCount(h.scene, gm->MainResource.at(0),
                         dm->AddDiceCoin + blue.diceProperty[0].cost);
    walkOnto(*shop->currArea, 1);
    ASSERT_TRUE(h.runUntil([&] { return dm->StoreMenu->activeSelf(); }, 900));
    dm->AddDiceBtn->onClick.invoke();
    blue.SwitchObj->getComponent<eng::Button>()->onClick.invoke();
    // The level is read before the purchase, so the check does not depend on the level a new die
    // starts with.
    const int level = blue.diceProperty[0].num;
    blue.diceProperty[0].button->onClick.invoke();
    EXPECT_EQ(blue.diceProperty[0].num, level + 1);
    EXPECT_EQ(gm->MainResource.at(0).TotalItems, 0);
    EXPECT_EQ(dm->totalDice,
              (std::vector<std::string>{dm->AllDice[0], dm->AllDice[1], petDice[0], petDice[1]}))
        << "the pets' dice are still in the throw after the shop";
    EXPECT_TRUE(blue.SwitchObj->activeSelf());
    EXPECT_FALSE(dm->DiceUpg.at(2).SwitchObj->activeSelf()) << "no tab for a pet's die";
    buttonNamed(*dm->StoreMenu, "Close")->onClick.invoke();

    // The roll: four dice, two of them the pets'; only the owned two count.
    roll();
    // The owned dice are destroyed soon after they are read, while this test is still waiting.
    // Refs turn null at that point, where plain pointers would dangle, and a null entry is taken
    // below as a die that is done.
    std::vector<eng::Ref<game::DiceDrop>> thrown;
    for (game::DiceDrop* d : h.scene.findObjectsOfType<game::DiceDrop>()) thrown.push_back(d);
    ASSERT_EQ(thrown.size(), 4u);
    ASSERT_TRUE(h.runUntil(
        [&] {
            return std::all_of(thrown.begin(), thrown.end(), [](const auto& d) {
                // A die that still exists must have been read and have been down for more than 1.8
                // s, so the pets' dice, which stay, are judged too.
                return !d || (!d->checkIt && d->timer > 1.8f);
            });
        },
        600));
    int pets = 0;
    for (const auto& d : thrown) {
        if (d && (d->isCat || d->isDog)) {
            ++pets;
            EXPECT_EQ(d->DiceNo, 0);
        }
    }
    EXPECT_EQ(pets, 2) << "both pets' dice lie on the board";
    h.advance(0.3);
    const int red = std::stoi(dm->DiceUpg.at(0).calTxt->text());
    const int blueValue = std::stoi(blue.calTxt->text());
    EXPECT_GE(red, 1);
    EXPECT_GE(blueValue, 1);
    // The two numbers come from the texts the player sees. If they show 2 and 3, the steps must be
    // 5, whatever the pets' dice landed on.
    EXPECT_EQ(gm->stepsTomove, red + blueValue) << "the pets' dice add nothing";
    EXPECT_EQ(dm->checkDice, 0) << "the roll is closed";
}

}  // namespace

// A strike's number is made mid-frame and drawn in that frame: it must face the
// camera already (it showed back to front, "01-", for its first frame).
TEST(IslandSigns, AStrikesNumberFacesTheCameraInTheFrameItIsMade) {
    const content::IslandData data = content::loadIslandFile(kIsland);
    Headless h;
    h.load(content::islandScene(data));
    h.advance(1.2);
    game::FightFeedback* feedback = game::FightFeedback::Instance;
    ASSERT_NE(feedback, nullptr);
    const eng::Camera* cam = eng::Camera::main(h.scene);
    ASSERT_NE(cam, nullptr);
    const game::Node& tile = islandTile({3, 6});
    // No frame may run between this call and the checks below. A later update could turn the
    // number the right way and hide a wrong direction at the moment it is made. The damage of 10
    // appears as the text "-10", which is how the object is found.
    feedback->ShowHit(tile.transform().position(), 10.0f, false);
    eng::GameObject* number = nullptr;
    for (eng::Text* t : h.scene.findObjectsOfType<eng::Text>()) {
        if (t->text() == "-10") number = &t->gameObject();
    }
    ASSERT_NE(number, nullptr);
    const eng::vec3 toCamera =
        glm::normalize(cam->transform().position() - number->transform().position());
    // Both directions have unit length, so 0.99 allows about 8 degrees off. A number seen from
    // behind would give a value near -1.
    EXPECT_GT(glm::dot(number->transform().forward(), toCamera), 0.99f);
}
