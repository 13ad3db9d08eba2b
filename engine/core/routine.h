#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

struct Time;
class RoutineScheduler;

enum class RoutineWait { None, PhysicsStep, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

// A routine: a C++20 coroutine started on an owner component and resumed by the
// frame loop at each `co_await`. Write routines as member functions or free
// functions taking their data by value; a lambda coroutine's captures die with
// the lambda object.
class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        RoutineScheduler* scheduler = nullptr;
        RoutineWait wait = RoutineWait::None;
        double deadline = 0.0;
        long suspendFrame = 0;
        std::function<bool()> predicate;  // held only while an `until` wait lasts
        std::exception_ptr exception;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait kind;
    double amount = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Awaitables for use inside a routine.
inline detail::WaitAwaiter nextPhysicsStep() { return {RoutineWait::PhysicsStep, 0.0, {}}; }
inline detail::WaitAwaiter nextFrame() { return {RoutineWait::NextFrame, 0.0, {}}; }
inline detail::WaitAwaiter endOfFrame() { return {RoutineWait::EndOfFrame, 0.0, {}}; }
// Seconds of game time, scaled by the game-time scale.
inline detail::WaitAwaiter seconds(double s) { return {RoutineWait::Seconds, s, {}}; }
inline detail::WaitAwaiter realSeconds(double s) { return {RoutineWait::RealSeconds, s, {}}; }

// g++ 12 destroys a lambda temporary that appears inside a `co_await`
// expression twice when the lambda's captures have destructors: a condition
// written in place as `until([request] { ... })` drops its copy of `request`
// once too often, and whatever it shares is freed while still in use. A
// condition that owns something must therefore be a named object, which
// `until` copies; one that only points or refers (`[this]`, `[&flag]`) may
// still be written in place.
template <class Condition>
concept SafeWaitCondition = std::is_invocable_r_v<bool, Condition&> &&
    (std::is_lvalue_reference_v<Condition> ||
     std::is_trivially_destructible_v<std::remove_cvref_t<Condition>>);

template <SafeWaitCondition Condition>
detail::WaitAwaiter until(Condition&& condition) {
    return {RoutineWait::Until, 0.0, std::function<bool()>(std::forward<Condition>(condition))};
}

// Owned by the scene. Keeps every live routine with its owner and resumes the
// ones whose wait is over in the frame phase that matches the wait.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();

    // Without a handler an exception thrown by a routine leaves the frame
    // loop; with one, the routine ends and the handler hears of it.
    using FaultHandler = std::function<void(Component& owner, std::exception_ptr)>;
    void setFaultHandler(FaultHandler handler) { faultHandler_ = std::move(handler); }

    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopOwner(const Component& owner);

    void resumePhysicsStep() { resume(Phase::PhysicsStep); }
    void resumeFrame() { resume(Phase::Frame); }
    void resumeEndOfFrame() { resume(Phase::EndOfFrame); }

    size_t liveCount() const;
    size_t countFor(const Component& owner) const;
    void clear();

    double now() const;
    double nowReal() const;
    long frame() const;

private:
    enum class Phase { PhysicsStep, Frame, EndOfFrame };
    struct Record {
        RoutineId id;
        Ref<Component> owner;
        const Component* ownerRaw;
        Routine::Handle handle;
        uint64_t suspendedInPass = 0;
        bool dead = false;
        bool running = false;
    };

    void resume(Phase phase);
    bool ready(const Record& r, Phase phase) const;
    void step(Record& r);
    void kill(Record& r);
    void sweep();

    const Time& time_;
    FaultHandler faultHandler_;
    std::vector<std::unique_ptr<Record>> records_;
    // How many records, dead or alive, each owner has in `records_`.
    std::unordered_map<const Component*, uint32_t> owners_;
    RoutineId nextId_ = 1;
    uint64_t pass_ = 1;
    int depth_ = 0;
    bool inResume_ = false;
};

}  // namespace eng
