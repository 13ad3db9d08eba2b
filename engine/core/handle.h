#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class Object;

// Slot table behind every Ref. A slot keeps its generation across reuse, so a
// handle to a destroyed object can never resolve to the object that took its slot.
// Slot 0 is never handed out: a zero handle is the null handle.
class HandleTable {
public:
    struct Id {
        uint32_t index = 0;
        uint32_t generation = 0;
    };

    HandleTable() { slots_.push_back({nullptr, 0}); }

    Id add(Object* object) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({nullptr, 0});
        }
        slots_[index].object = object;
        return {index, slots_[index].generation};
    }

    void remove(Id id) {
        if (id.index == 0 || id.index >= slots_.size()) return;
        Slot& slot = slots_[id.index];
        if (slot.generation != id.generation) return;
        slot.object = nullptr;
        ++slot.generation;
        free_.push_back(id.index);
    }

    Object* resolve(Id id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    size_t liveCount() const { return slots_.size() - 1 - free_.size(); }

private:
    struct Slot {
        Object* object;
        uint32_t generation;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Base of everything a Ref can point at: scene objects and components.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    HandleTable::Id handleId() const { return id_; }
    HandleTable* handleTable() const { return table_; }

private:
    friend class Scene;
    HandleTable* table_ = nullptr;
    HandleTable::Id id_{};
};

// A non-owning handle that reads empty once its target is destroyed. Passed by
// value; compares by identity; converts from a raw pointer of the target.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            const Object* base = target;
            table_ = base->handleTable();
            id_ = base->handleId();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(table_->resolve(id_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The target as another type of the same object, empty when it is not one.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    HandleTable* table_ = nullptr;
    HandleTable::Id id_{};
};

}  // namespace eng
