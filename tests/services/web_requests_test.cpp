/*
 * Drives the web request system inside a headless scene, partly against a small HTTP server on
 * this machine and partly against a responder that stands in for the network. Results arrive only
 * while frames run, so a test starts a request, steps frames until it ends, then compares the
 * handle, the result given to the callback and what the server received. Real network traffic
 * needs pump(), which also lets real time pass; with a responder, plain frames are enough.
 */
#include "engine/services/web_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/game_object.h"
#include "local_http_server.h"
#include "tests/testing/headless.h"

namespace {

using eng::WebRequest;
using eng::WebRequests;
using eng::WebResult;
using testing_support::Headless;
using testing_support::LocalHttpServer;

// Steps frames (with a short real pause, the network needs real time) until
// `done` holds or `seconds` of real time have passed.
bool pump(Headless& h, const std::function<bool()>& done, double seconds = 5.0) {
    // The condition is tested before the clock, so one that already holds costs no frame, and one
    // met by the last frame counts even if that frame ran past the limit. A timeout returns false
    // instead of failing here, which is why callers wrap the call in ASSERT_TRUE.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(WebRequests, GetFromLocalServerReportsOkStatusAndBody) {
    LocalHttpServer server(200, "hello");
    Headless h;
    auto& web = h.scene.system<WebRequests>();

    std::optional<WebResult> seen;
    WebRequest r = web.get(server.url("/probe"), [&](const WebResult& res) { seen = res; });
    // No frame has run since get(), so the request must still be open however quickly the local
    // server answers.
    EXPECT_FALSE(r.done());
    ASSERT_TRUE(pump(h, [&] { return seen.has_value(); }));

    EXPECT_TRUE(seen->ok) << seen->error;
    EXPECT_EQ(seen->status, 200);
    EXPECT_EQ(seen->body, "hello");
    EXPECT_TRUE(seen->error.empty());
    EXPECT_TRUE(r.done());
    EXPECT_EQ(r.result().status, 200);
    EXPECT_EQ(web.inFlight(), 0u);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means the request
    // begins with this line.
    EXPECT_EQ(requests[0].rfind("GET /probe HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("User-Agent: Stepstone\r\n"), std::string::npos) << requests[0];
}

TEST(WebRequests, FailuresAreReportedWithAnErrorAndNeverInsideTheCall) {
    LocalHttpServer missing(404, "no");
    LocalHttpServer silent(200, "", LocalHttpServer::Mode::Silent);
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/";

    // A status of 0 means no HTTP answer arrived. The 404 row did get one, so its status is kept
    // although ok is false. The parts "onnect" and "rotocol" leave out the first letter, so either
    // case matches.
    struct Case {
        const char* what;
        std::string url;
        double timeout;
        long status;
        std::string errorPart;
    };
    // Only the silent server's row has to run into its own timeout: at 0.3 s it must be reported
    // in under 1.3 s. In the 5.0 s rows the failure has to show before pump() gives up after its
    // default five seconds.
    const Case cases[] = {
        {"refused port", refused, 5.0, 0, "onnect"},
        {"HTTP error status", missing.url(), 5.0, 404, "HTTP status 404"},
        {"no answer within the timeout", silent.url(), 0.3, 0, "timed out"},
        {"empty address", "", 5.0, 0, "no address given"},
        {"scheme other than http", "file:///etc/hostname", 5.0, 0, "rotocol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        auto& web = h.scene.system<WebRequests>();
        int calls = 0;
        std::optional<WebResult> seen;
        eng::WebRequestOptions options;
        options.timeoutSeconds = c.timeout;
        const auto began = std::chrono::steady_clock::now();
        web.get(
            c.url,
            [&](const WebResult& res) {
                ++calls;
                seen = res;
            },
            options);
        // Even the empty address, which needs no network to be refused, must wait for a frame, so
        // a caller never finds its callback run before get() has returned.
        EXPECT_EQ(calls, 0);
        ASSERT_TRUE(pump(h, [&] { return seen.has_value(); }));
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

        EXPECT_FALSE(seen->ok);
        EXPECT_EQ(seen->status, c.status);
        EXPECT_NE(seen->error.find(c.errorPart), std::string::npos) << seen->error;
        EXPECT_LT(took, c.timeout + 1.0);
        // Further frames give a repeated report the chance to show up; the count must stay at one.
        h.frames(3);
        EXPECT_EQ(calls, 1);
    }
}

TEST(WebRequests, PostSendsBodyAndContentType) {
    LocalHttpServer server(201, "");
    Headless h;
    auto& web = h.scene.system<WebRequests>();
    WebRequest r = web.post(server.url("/events"), R"({"a":1})", "application/json");
    ASSERT_TRUE(pump(h, [&] { return r.done(); }));
    // 201 has to count as success too, not just 200.
    EXPECT_TRUE(r.result().ok) << r.result().error;
    EXPECT_EQ(r.result().status, 201);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& req = requests[0];
    EXPECT_EQ(req.rfind("POST /events HTTP/1.1\r\n", 0), 0u) << req;
    EXPECT_NE(req.find("Content-Type: application/json\r\n"), std::string::npos) << req;
    // The body starts four characters after the start of the blank line that ends the headers.
    // Comparing everything from there to the end also catches stray bytes after it.
    EXPECT_EQ(req.substr(req.find("\r\n\r\n") + 4), R"({"a":1})");
}

class Listener : public eng::Component {};

TEST(WebRequests, CancelledOrOwnerlessRequestsEndWithoutCallback) {
    // This server never answers, so within these few frames only the cancel or the owner's
    // destruction can end the request.
    LocalHttpServer silent(200, "", LocalHttpServer::Mode::Silent);
    for (const bool destroyOwner : {false, true}) {
        SCOPED_TRACE(destroyOwner ? "owner destroyed" : "cancelled");
        Headless h;
        auto& web = h.scene.system<WebRequests>();
        auto& owner = h.scene.createObject("owner").addComponent<Listener>();
        eng::WebRequestOptions options;
        options.owner = &owner;
        int calls = 0;
        WebRequest r = web.get(
            silent.url(), [&](const WebResult&) { ++calls; }, options);
        h.frames(2);
        // Guards the rest of the test: a request that had already ended by itself would make the
        // checks below say nothing about cancelling.
        ASSERT_EQ(web.inFlight(), 1u);

        if (destroyOwner) {
            h.scene.destroy(owner.gameObject());
        } else {
            web.cancel(r);
        }
        h.frames(2);
        // Both ways of ending look the same from the handle: done, not ok and "cancelled", with
        // the callback left out.
        EXPECT_TRUE(r.done());
        EXPECT_FALSE(r.result().ok);
        EXPECT_EQ(r.result().error, "cancelled");
        EXPECT_EQ(web.inFlight(), 0u);
        EXPECT_EQ(calls, 0);
    }
}

// Asks, then destroys itself in the same frame, after the web poll: the answer
// is there at the next poll, but its owner is not.
class AskAndLeave : public eng::Component {
  public:
    // Must be set before the first lateUpdate. The callback copies this pointer rather than
    // capturing the component, which is gone by the time an answer is there.
    int* calls = nullptr;
    void lateUpdate() override {
        eng::WebRequestOptions options;
        options.owner = this;
        scene().system<WebRequests>().get(
            "http://sink.invalid/", [c = calls](const WebResult&) { ++*c; }, options);
        scene().destroy(gameObject());
    }
};

TEST(WebRequests, AnswerForADestroyedOwnerIsDropped) {
    Headless h;
    auto& web = h.scene.system<WebRequests>();
    // A successful answer for every request, so a count of zero can't come from a failed one.
    web.setResponder([](const WebRequests::Request&) { return WebResult{true, 200, {}, {}}; });
    int calls = 0;
    h.scene.createObject("asker").addComponent<AskAndLeave>().calls = &calls;
    h.frames(3);
    // The asker's absence proves that lateUpdate ran and the request was made; otherwise zero
    // calls would prove nothing.
    EXPECT_EQ(h.scene.find("asker"), nullptr);
    EXPECT_EQ(web.inFlight(), 0u);
    EXPECT_EQ(calls, 0);
}

TEST(WebRequests, ProbeUsesTheSetAddressAndHasNoneBuiltIn) {
    LocalHttpServer server;
    Headless h;
    auto& web = h.scene.system<WebRequests>();
    EXPECT_TRUE(web.probeAddress().empty());

    WebRequest none = web.probe();
    // Without an address probe() still returns a handle, and the error comes through it after
    // frames have run, like other failures.
    ASSERT_TRUE(pump(h, [&] { return none.done(); }));
    EXPECT_FALSE(none.result().ok);
    EXPECT_EQ(none.result().error, "no probe address set");
    EXPECT_TRUE(server.requests().empty());
    // Nothing went out, so the game's first frame did not pay for the set-up.
    EXPECT_FALSE(web.networkStarted());

    web.setProbeAddress(server.url("/generate_204"));
    // Setting an address starts the network at once, before any probe is sent.
    EXPECT_TRUE(web.networkStarted());
    WebRequest r = web.probe();
    ASSERT_TRUE(pump(h, [&] { return r.done(); }));
    EXPECT_TRUE(r.result().ok) << r.result().error;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /generate_204 ", 0), 0u);
}

TEST(WebRequests, ResponderAnswersAtTheNextPollInsteadOfTheNetwork) {
    Headless h;
    auto& web = h.scene.system<WebRequests>();
    std::vector<WebRequests::Request> asked;
    web.setResponder([&](const WebRequests::Request& r) {
        asked.push_back(r);
        return WebResult{false, 0, "offline", {}};
    });
    web.setProbeAddress("http://probe.invalid/");
    std::optional<WebResult> seen;
    web.probe([&](const WebResult& r) { seen = r; });
    web.post("http://sink.invalid/", "x", "text/plain");
    // A responder doesn't make answers immediate: both requests stay in flight until the next
    // frame.
    EXPECT_FALSE(seen.has_value());
    EXPECT_EQ(web.inFlight(), 2u);

    h.frame();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->error, "offline");
    EXPECT_EQ(web.inFlight(), 0u);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_EQ(asked[0].url, "http://probe.invalid/");
    EXPECT_EQ(asked[1].method, "POST");
    EXPECT_EQ(asked[1].body, "x");
}

// A probe retried from its own callback, as the connectivity check does.
TEST(WebRequests, CallbackMayStartTheNextRequest) {
    LocalHttpServer server;
    Headless h;
    auto& web = h.scene.system<WebRequests>();
    web.setProbeAddress(server.url());
    int done = 0;
    // Captures itself by reference to pass itself on, so it has to outlive the last answer. The
    // first and second answers each start another probe and the third stops, giving three requests
    // in all.
    std::function<void(const WebResult&)> again = [&](const WebResult& r) {
        EXPECT_TRUE(r.ok) << r.error;
        if (++done < 3) web.probe(again);
    };
    web.probe(again);
    ASSERT_TRUE(pump(h, [&] { return done == 3; }));
    EXPECT_EQ(server.requests().size(), 3u);
}

}  // namespace
