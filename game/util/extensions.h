#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/view/material.h"

namespace eng {
class Animation;
class Camera;
class GameObject;
class MeshRenderer;
class ParticleEffect;
class RectTransform;
class Scene;
}  // namespace eng

namespace game {

// The game's small helpers. They read only what they are given, with one
// exception: the last location placed while the pointer was held
// (`SpawnAtFixedDistances`), a single process-wide point for scenes that
// place along a drag (none on the island). Timed actions: everything that
// happens "a little later" on the board goes through Wait, which never runs
// its action in the frame that asked for it.
class Extensions {
  public:
    // Runs `action` after the next physics step and `delay` more seconds of game
    // time, as a routine owned by `owner`: switching the owner's object off or
    // destroying the owner cancels it for good. Throws when `action` is empty.
    static void Wait(eng::Component& owner, float delay, std::function<void()> action);

    // Runs `action` at once when present; `owner` is not used.
    static void ExtensionCall(const eng::Component& owner, const std::function<void()>& action);

    // True when the pointer (the mouse, or a touch in its first frame) is over
    // an interface element, or a touch begins while one is selected.
    static bool IsPointerOverGameObject(eng::Scene& scene);

    // A random whole number in [min, max) other than the saved level index
    // ("Level"), drawn again until it differs. Throws std::invalid_argument
    // when the range holds no other value.
    static int RandomNum(eng::Scene& scene, int min, int max);

    // The last player in the list that is not playing; the first when all are.
    // Throws std::invalid_argument on an empty list.
    static eng::Animation& GetAnimFromList(const std::vector<eng::Ref<eng::Animation>>& list);
    // Plays the picked player; nothing for an empty list.
    static void PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list);

    // Picks like GetAnimFromList, moves the pick to the world point `point` and
    // plays it; nothing for an empty list.
    static void PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list,
                             const eng::vec3& point);
    // Plays the pick and adds 15 to the coin total; a text widget on a child of
    // the pick is set to the head-hit line. `score` is left as it is.
    static void PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list, int& score);
    // The first effect that is not playing; the first when all are. Throws
    // std::invalid_argument on an empty list.
    static eng::ParticleEffect& ReturnInActiveParticle(
        const std::vector<eng::Ref<eng::ParticleEffect>>& effects);

    // Pointer and screen space. The world point under the pointer,
    // `planeDistance` in front of `camera`.
    static eng::vec3 SetHandlePositionScreenSpace(eng::Scene& scene, float planeDistance,
                                                  const eng::Camera& camera);
    // An interface element's world position seen by `camera`, taken back into
    // the world `planeDistance` in front of it.
    static eng::vec3 SetHandlePositionScreenSpace(const eng::RectTransform& rect,
                                                  float planeDistance, const eng::Camera& camera);
    // x, y: the origin (world position minus size times pivot); z, w: the size
    // (the element's size times its world scale).
    static eng::vec4 RectTransformToScreenSpace(const eng::RectTransform& rect);

    // The shell's coin total ("Coins") and its best ("HighCoins").
    // Adds a random reward (2 or 3 times `multiplier`, plus 100..149, plus
    // 30..49) to the coin total and returns it.
    static int ScoreAdd(eng::Scene& scene, float multiplier);
    static void ScoreAdder(eng::Scene& scene, int valueToAdd);
    // A total below the best hides the badge; otherwise the total becomes the
    // best and the badge shows, except on the game-over screen.
    static void GetHighScore(eng::GameObject& highScoreObj, bool isGameOver);

    // The nearest entry (squared distance) that is (or is not) active in the
    // hierarchy; the earlier on a tie; null when none qualifies.
    static eng::GameObject* GetClosestActiveDoll(const std::vector<eng::Ref<eng::GameObject>>& list,
                                                 const eng::vec3& point);
    static eng::GameObject* GetClosestInActiveDoll(
        const std::vector<eng::Ref<eng::GameObject>>& list, const eng::vec3& point);

    // Makes what stands within 7 units of `point` on the layers of `mask`
    // see-through and gives the listed renderers that left the sphere their
    // `original` material back.
    static void CheckOverlapWithCamera(eng::Scene& scene,
                                       std::vector<eng::Ref<eng::MeshRenderer>>& renderers,
                                       const eng::MaterialPtr& original,
                                       const eng::MaterialPtr& transparent, const eng::vec3& point,
                                       int mask);

    // Remembers `point` as the last placed location while the pointer is held;
    // creates nothing.
    static void SpawnAtFixedDistances(const eng::vec3& point, bool mouseHoldStatus);
    static eng::vec3 LastPlacedLocation() { return lastPlacedLocation; }

    // Lists. Shuffle swaps each entry with a random one at or after it.
    template <class T>
    static std::vector<T>& Shuffle(eng::Random& random, std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int j = random.range(i, count);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
        return list;
    }
    // Appends unless the list holds the element already.
    template <class T>
    static void ListAdds(std::vector<T>& list, const T& element) {
        if (std::find(list.begin(), list.end(), element) == list.end()) list.push_back(element);
    }
    // Removes the first occurrence, then every entry that reads empty.
    template <class T>
    static void ListRemoves(std::vector<T>& list, const T& element) {
        auto it = std::find(list.begin(), list.end(), element);
        if (it != list.end()) list.erase(it);
        CheckNull(list);
    }

  private:
    // Entries that can be absent: handles to destroyed objects, null pointers,
    // empty optionals. Plain values (numbers among them) never are.
    template <class T>
    static constexpr bool canBeAbsent = std::is_pointer_v<T> ||
                                        (std::is_class_v<T> &&
                                         std::is_constructible_v<bool, const T&>);
    template <class T>
    static void CheckNull(std::vector<T>& list) {
        if constexpr (canBeAbsent<T>) {
            for (size_t i = list.size(); i-- > 0;) {
                if (!static_cast<bool>(list[i]))
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    static inline eng::vec3 lastPlacedLocation{0.0f};

    static eng::Routine ExecuteAction(float delay, std::function<void()> action);
};

}  // namespace game
