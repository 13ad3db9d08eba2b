/*
 * Runs coroutines in slices on behalf of the components that own them. `start` records a routine
 * and steps it to its first wait, where the awaiter writes into the promise what it waits for;
 * `resume` then walks the records once per phase and steps those whose wait is over. Ending a
 * routine marks its record dead, and `start` and `resume` leave the erasing to `sweep` until no
 * step or pass is under way. Indexes and references therefore stay good while routines start and
 * stop one another.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/time.h"

namespace eng {

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.predicate = std::move(predicate);
    p.suspendFrame = p.scheduler ? p.scheduler->frame() : 0;
    if (kind == RoutineWait::Seconds) {
        // Deadlines are absolute: a wait of 0.5 begun at 2.0 ends at 2.5.
        p.deadline = (p.scheduler ? p.scheduler->now() : 0.0) + amount;
    } else if (kind == RoutineWait::RealSeconds) {
        p.deadline = (p.scheduler ? p.scheduler->nowReal() : 0.0) + amount;
    }
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { clear(); }

double RoutineScheduler::now() const {
    return time_.inFixedStep ? time_.fixedTime : time_.time;
}

double RoutineScheduler::nowReal() const { return time_.unscaledTime; }

long RoutineScheduler::frame() const { return time_.frameCount; }

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    // Must be set before the first step, since the first wait reads its clock and frame number
    // through it.
    h.promise().scheduler = this;
    auto record = std::make_unique<Record>();
    record->id = nextId_++;
    record->owner = Ref<Component>(&owner);
    record->ownerRaw = &owner;
    record->handle = h;
    // The record lives on the heap, so this reference survives growth of `records_` when the
    // routine starts others during its step.
    Record& r = *record;
    records_.push_back(std::move(record));
    ++owners_[&owner];
    const RoutineId id = r.id;
    step(r);  // runs at once up to its first wait
    if (depth_ == 0 && !inResume_) sweep();
    return id;
}

void RoutineScheduler::step(Record& r) {
    // The wait is over: whatever its condition holds is let go now, not when
    // the next wait replaces it or the routine ends.
    r.handle.promise().predicate = nullptr;
    // While this is set, `kill` only marks the record, because a coroutine's frame must not be
    // destroyed while it executes. The check at the end of this method then finishes the job.
    r.running = true;
    ++depth_;
    r.handle.resume();
    --depth_;
    r.running = false;
    // Stamped with the newest pass, so an outer pass skips a routine that a nested one has
    // stepped: outer pass 5 sees the stamp 6 and moves on.
    r.suspendedInPass = pass_;
    auto& p = r.handle.promise();
    if (p.exception) {
        // Copied out first, because the promise is part of the frame that `kill` destroys.
        std::exception_ptr e = p.exception;
        p.exception = nullptr;
        kill(r);
        Component* owner = r.owner.get();
        // With no handler, or with the owner gone, the exception goes on to the caller of `start`
        // or `resume`.
        if (!faultHandler_ || !owner) std::rethrow_exception(e);
        faultHandler_(*owner, e);
        return;
    }
    if (r.handle.done() || r.dead) kill(r);
}

void RoutineScheduler::kill(Record& r) {
    r.dead = true;
    if (!r.running && r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& r : records_) {
        if (r->id == id && !r->dead) kill(*r);
    }
}

void RoutineScheduler::stopOwner(const Component& owner) {
    // Thousands of components switch off in one step when the board looks for
    // its neighbours; almost none of them owns a routine.
    if (owners_.find(&owner) == owners_.end()) return;
    for (auto& r : records_) {
        if (r->ownerRaw == &owner && !r->dead) kill(*r);
    }
}

bool RoutineScheduler::ready(const Record& r, Phase phase) const {
    const auto& p = r.handle.promise();
    switch (p.wait) {
        case RoutineWait::PhysicsStep:
            return phase == Phase::PhysicsStep;
        case RoutineWait::NextFrame:
            // A routine that suspends in frame 10 waits for frame 11, even if frame 10 still has
            // its frame phase to come.
            return phase == Phase::Frame && time_.frameCount > p.suspendFrame;
        case RoutineWait::EndOfFrame:
            return phase == Phase::EndOfFrame;
        case RoutineWait::Seconds:
            // The small slack absorbs rounding in the summed time: with a deadline of 2.5, a clock
            // at 2.49999995 already counts.
            return phase == Phase::Frame && now() + 1e-7 >= p.deadline;
        case RoutineWait::RealSeconds:
            return phase == Phase::Frame && nowReal() + 1e-7 >= p.deadline;
        case RoutineWait::Until:
            return phase == Phase::Frame && (!p.predicate || p.predicate());
        case RoutineWait::None:
            return phase == Phase::Frame;
    }
    return false;
}

void RoutineScheduler::resume(Phase phase) {
    ++pass_;
    const uint64_t pass = pass_;
    const bool outer = !inResume_;
    inResume_ = true;
    try {
        // Routines started during this pass are appended and not resumed by it.
        const size_t n = records_.size();
        for (size_t i = 0; i < n; ++i) {
            Record& r = *records_[i];
            if (r.dead || r.running) continue;
            // The owner has been destroyed, so the routine ends without running again.
            if (!r.owner) {
                kill(r);
                continue;
            }
            if (r.suspendedInPass >= pass) continue;
            if (!ready(r, phase)) continue;
            step(r);
        }
    } catch (...) {
        if (outer) inResume_ = false;
        throw;
    }
    if (outer) {
        inResume_ = false;
        if (depth_ == 0) sweep();
    }
}

void RoutineScheduler::sweep() {
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [this](const std::unique_ptr<Record>& r) {
                                      if (!r->dead || r->running) return false;
                                      const auto it = owners_.find(r->ownerRaw);
                                      // Takes back the one count `start` added for this record.
                                      // Dropping the entry at zero is what lets `stopOwner` return
                                      // early.
                                      if (--it->second == 0) owners_.erase(it);
                                      return true;
                                  }),
                   records_.end());
}

size_t RoutineScheduler::liveCount() const {
    size_t n = 0;
    for (const auto& r : records_) n += r->dead ? 0 : 1;
    return n;
}

size_t RoutineScheduler::countFor(const Component& owner) const {
    size_t n = 0;
    for (const auto& r : records_) n += (!r->dead && r->ownerRaw == &owner) ? 1 : 0;
    return n;
}

void RoutineScheduler::clear() {
    for (auto& r : records_) {
        if (r->handle && !r->running) {
            r->handle.destroy();
            r->handle = {};
        }
        // A running routine keeps its frame and its record through the sweep below, and `step`
        // destroys the frame once control returns there.
        r->dead = true;
    }
    sweep();
}

}  // namespace eng
