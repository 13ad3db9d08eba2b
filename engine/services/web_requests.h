#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace eng {

namespace detail {
struct WebRequestState;
struct CurlMulti;
}  // namespace detail

// How a request ended.
struct WebResult {
    bool ok = false;    // finished, and the server answered with a 2xx or 3xx status
    long status = 0;    // the HTTP status; 0 when no answer came
    std::string error;  // why it failed; empty when ok
    std::string body;   // the answer's body, at most WebRequests::kBodyLimit bytes
};

// A pollable handle on one request; routines wait on it with a named
// condition: `const auto answered = [r] { return r.done(); };
// co_await until(answered);` (see `until` for why it is named).
class WebRequest {
  public:
    WebRequest() = default;
    bool valid() const { return state_ != nullptr; }
    bool done() const;
    // Meaningful once done.
    const WebResult& result() const;

  private:
    friend class WebRequests;
    explicit WebRequest(std::shared_ptr<detail::WebRequestState> state)
        : state_(std::move(state)) {}
    std::shared_ptr<detail::WebRequestState> state_;
};

struct WebRequestOptions {
    // The whole request, connection included; zero or less means the default.
    double timeoutSeconds = 10.0;
    // When set, the request is dropped once this component is destroyed and its
    // callback never runs, so a callback may use its owner freely.
    Ref<Component> owner;
};

// Non-blocking HTTP on libcurl's multi interface. Nothing blocks and nothing is
// called back from inside `get` or `post`: transfers advance, and callbacks run,
// only in the frame phase, once a frame, on the main thread.
//
// Until a probe address is set there is none; nothing is built in. A headless
// scene therefore never reaches the network unless a test or the app asks.
class WebRequests : public SceneSystem {
  public:
    static constexpr size_t kBodyLimit = 1 << 20;
    using Callback = std::function<void(const WebResult&)>;

    // What a stand-in sees of a request.
    struct Request {
        std::string method;
        std::string url;
        std::string body;
        std::string contentType;
    };
    // Answers requests in place of the network (tests of online and offline
    // play); each answer is delivered at the next poll, like a real one.
    using Responder = std::function<WebResult(const Request&)>;

    explicit WebRequests(Scene& scene);
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    WebRequest get(std::string url, Callback callback = {}, WebRequestOptions options = {});
    WebRequest post(std::string url, std::string body, std::string contentType,
                    Callback callback = {}, WebRequestOptions options = {});
    // Ends a request early: it reads done with the error "cancelled" and its
    // callback never runs.
    void cancel(const WebRequest& request);

    void setProbeAddress(std::string url);
    const std::string& probeAddress() const { return probeAddress_; }
    // A GET of the probe address; without one (and without a responder) it
    // fails with "no probe address set".
    WebRequest probe(Callback callback = {}, WebRequestOptions options = {});

    void setResponder(Responder responder) { responder_ = std::move(responder); }

    // Whether the network library has been set up: by a probe address or the
    // first request that goes out.
    bool networkStarted() const { return curl_ != nullptr; }

    // Requests started and not yet done.
    size_t inFlight() const { return running_.size() + answers_.size(); }

    // Advances transfers and reports the finished ones.
    void poll();
    void framePhase(float /*dt*/) override { poll(); }

  private:
    using StatePtr = std::shared_ptr<detail::WebRequestState>;
    WebRequest start(Request request, Callback callback, WebRequestOptions options);
    void answerLater(const StatePtr& state, WebResult result);
    void release(detail::WebRequestState& state);
    // The network library starts with the first request that needs it (or a
    // probe address): a game that never asks the network never pays for it.
    detail::CurlMulti& transport();

    std::unique_ptr<detail::CurlMulti> curl_;
    std::vector<StatePtr> running_;  // on the network
    std::vector<StatePtr> answers_;  // answered without it, reported at the next poll
    std::string probeAddress_;
    Responder responder_;
};

}  // namespace eng
