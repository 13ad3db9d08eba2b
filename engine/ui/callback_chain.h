#pragma once

#include <functional>
#include <vector>

namespace eng {

// A list of callbacks that code appends to and runs in order. Running works on
// a copy, so a callback may add to the chain (the new one runs next time) or
// destroy the widget that owns it.
template <class... Args>
class CallbackChain {
  public:
    using Callback = std::function<void(Args...)>;

    void add(Callback callback) { callbacks_.push_back(std::move(callback)); }
    void clear() { callbacks_.clear(); }
    bool empty() const { return callbacks_.empty(); }
    size_t size() const { return callbacks_.size(); }

    void invoke(Args... args) const {
        const std::vector<Callback> running = callbacks_;
        for (const Callback& callback : running) callback(args...);
    }

  private:
    std::vector<Callback> callbacks_;
};

}  // namespace eng
