/*
 * Runs HTTP requests without blocking, over libcurl on the desktop and the browser's fetch on the
 * web. Each request is one shared state, held by the caller's handle and by one of two lists:
 * running_ while the network works on it, or answers_ when its result is already known. Control
 * goes from get, post or probe through start into one of those lists, and poll later moves
 * finished states out, marks them done and runs their callbacks. Failures found while starting
 * take the same path, so a caller sees them at the next poll and not from inside the call. The
 * network library gets raw pointers into the state, so release must detach the transfer before the
 * state may die.
 */
#include "engine/services/web_requests.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace detail {

// Everything one request needs until it ends. The network library keeps plain pointers into this
// object (the body, the error text, the object itself), so it must stay at one address while a
// transfer runs; the shared_ptr in running_ sees to that.
struct WebRequestState {
    WebRequests::Request request;
    WebRequests::Callback callback;
    double timeoutSeconds = 10.0;
    Ref<Component> owner;
    // Remembers that an owner was given, since a Ref that has gone null looks the same as one
    // never set.
    bool owned = false;

#ifdef __EMSCRIPTEN__
    // The browser's fetch: it answers from the page's event loop, between
    // frames, and the next poll reports it.
    emscripten_fetch_t* fetch = nullptr;
    // Set by the fetch callback; poll leaves the request in running_ until it is true.
    bool fetched = false;
    std::string contentTypeHeader;
#else
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // libcurl writes its message here during the transfer, so the buffer has to outlive the easy
    // handle.
    char errorText[CURL_ERROR_SIZE] = {};
#endif
    // Tells poll that the size limit ended the transfer, which libcurl itself would report as a
    // plain write error.
    bool tooLarge = false;

    bool done = false;
    WebResult result;

    // False for a request that never had an owner, so its callback still runs.
    bool ownerGone() const { return owned && !owner; }
};

#ifdef __EMSCRIPTEN__
// The browser has no set-up to make; named as the desktop's transport.
struct CurlMulti {
    // Always true, so the check in start compiles and passes on the web as well.
    bool multi = true;
};
#else
// The process-wide libcurl set-up is reference counted by libcurl itself, so
// every WebRequests may init and clean up its own.
struct CurlMulti {
    CURLM* multi = nullptr;
    bool initialised = false;

    CurlMulti() {
        // When either step fails multi stays null, and start turns that into an error result.
        initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (initialised) multi = curl_multi_init();
    }
    ~CurlMulti() {
        // The multi handle must go before the global clean-up that ends the library under it.
        if (multi) curl_multi_cleanup(multi);
        if (initialised) curl_global_cleanup();
    }
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;
};
#endif

}  // namespace detail

namespace {

constexpr double kDefaultTimeout = 10.0;

#ifdef __EMSCRIPTEN__
// Serves success and failure alike: it stores the status and body and leaves the verdict to poll,
// so no game code runs from the browser's event loop.
void fetched(emscripten_fetch_t* fetch) {
    auto& state = *static_cast<detail::WebRequestState*>(fetch->userData);
    WebResult& result = state.result;
    result.status = static_cast<long>(fetch->status);
    if (fetch->numBytes > static_cast<uint64_t>(WebRequests::kBodyLimit)) {
        state.tooLarge = true;
    } else if (fetch->data && fetch->numBytes > 0) {
        result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    state.fetched = true;
}
#else
// libcurl hands over the body in pieces, and the limit is checked before each is appended. With
// 1,048,000 bytes held, a piece of 1,000 would make 1,049,000, over the limit of 1,048,576, so it
// is refused; a body of exactly the limit passes.
size_t receive(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<detail::WebRequestState*>(user);
    const size_t bytes = size * count;
    if (state.result.body.size() + bytes > WebRequests::kBodyLimit) {
        state.tooLarge = true;
        return 0;  // aborts the transfer with a write error
    }
    state.result.body.append(data, bytes);
    return bytes;
}
#endif

}  // namespace

bool WebRequest::done() const {
    return state_ && state_->done;
}

const WebResult& WebRequest::result() const {
    // An empty handle gets this shared result, so the returned reference is valid even without a
    // state.
    static const WebResult none{false, 0, "no request", {}};
    return state_ ? state_->result : none;
}

WebRequests::WebRequests(Scene& /*scene*/) {}

void WebRequests::setProbeAddress(std::string url) {
    probeAddress_ = std::move(url);
    // The app gives the address before the first frame: the network library's
    // set-up (about a millisecond) is paid there, not in the check's first step.
    if (!probeAddress_.empty()) transport();
}

detail::CurlMulti& WebRequests::transport() {
    // Created once and kept. If the library failed to start, the object still exists with a null
    // multi, so later requests fail at once without another try.
    if (!curl_) curl_ = std::make_unique<detail::CurlMulti>();
    return *curl_;
}

WebRequests::~WebRequests() {
    // Runs before the members are destroyed, while curl_ still exists: each easy handle has to
    // leave the multi handle before that is cleaned up.
    for (const StatePtr& s : running_) release(*s);
    running_.clear();
}

WebRequest WebRequests::get(std::string url, Callback callback, WebRequestOptions options) {
    return start({"GET", std::move(url), {}, {}}, std::move(callback), std::move(options));
}

WebRequest WebRequests::post(std::string url, std::string body, std::string contentType,
                             Callback callback, WebRequestOptions options) {
    return start({"POST", std::move(url), std::move(body), std::move(contentType)},
                 std::move(callback), std::move(options));
}

WebRequest WebRequests::probe(Callback callback, WebRequestOptions options) {
    // A stand-in answers probes whether or not an address is set.
    if (probeAddress_.empty() && !responder_) {
        auto state = std::make_shared<detail::WebRequestState>();
        state->request = {"GET", {}, {}, {}};
        state->callback = std::move(callback);
        state->owner = options.owner;
        state->owned = static_cast<bool>(options.owner);
        // Nothing is sent, so the timeout is not copied; the owner is, because poll checks it
        // before the callback.
        answerLater(state, {false, 0, "no probe address set", {}});
        return WebRequest(state);
    }
    return get(probeAddress_, std::move(callback), std::move(options));
}

WebRequest WebRequests::start(Request request, Callback callback, WebRequestOptions options) {
    auto state = std::make_shared<detail::WebRequestState>();
    state->request = std::move(request);
    state->callback = std::move(callback);
    state->timeoutSeconds = options.timeoutSeconds > 0.0 ? options.timeoutSeconds : kDefaultTimeout;
    state->owner = options.owner;
    state->owned = static_cast<bool>(options.owner);
    // Refers to the copy inside the state, not the moved-from parameter, so pointers taken from it
    // below last as long as the state.
    const Request& r = state->request;

    if (responder_) {
        answerLater(state, responder_(r));
        return WebRequest(state);
    }
    if (r.url.empty()) {
        answerLater(state, {false, 0, "no address given", {}});
        return WebRequest(state);
    }
    if (!transport().multi) {
        answerLater(state, {false, 0, "the network library could not start", {}});
        return WebRequest(state);
    }
#ifdef __EMSCRIPTEN__
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", r.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        static_cast<unsigned long>(std::max(1L, std::lround(state->timeoutSeconds * 1000.0)));
    attr.userData = state.get();
    attr.onsuccess = &fetched;
    attr.onerror = &fetched;
    const char* headers[] = {"Content-Type", nullptr, nullptr};
    if (r.method == "POST") {
        // Points into the state's own body, which stays in place while the request is in running_.
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
        if (!r.contentType.empty()) {
            state->contentTypeHeader = r.contentType;
            headers[1] = state->contentTypeHeader.c_str();
            attr.requestHeaders = headers;
        }
    }
    state->fetch = emscripten_fetch(&attr, r.url.c_str());
    if (!state->fetch) {
        answerLater(state, {false, 0, "the browser refused the request", {}});
        return WebRequest(state);
    }
    running_.push_back(state);
    return WebRequest(state);
#else
    CURL* easy = curl_easy_init();
    if (!easy) {
        answerLater(state, {false, 0, "the network library could not start a request", {}});
        return WebRequest(state);
    }
    state->easy = easy;
    // Rounded to whole milliseconds but at least 1, because libcurl reads 0 as no time limit:
    // 0.0002 s rounds to 0 and becomes 1.
    const long timeoutMs = std::max(1L, std::lround(state->timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    // Lets poll get from a finished easy handle back to its state.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorText);
    // Keeps libcurl from using signals for its timeouts, which would disturb the rest of the
    // process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Limits both the first address and any redirect to HTTP, so a redirect cannot lead to a file:
    // address.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Names the game and nothing about the device or the player.
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Stepstone");
    if (r.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this data. The size is given separately, so a body may contain
        // zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        if (!r.contentType.empty()) {
            const std::string header = "Content-Type: " + r.contentType;
            // The list copies the string, so the local header may go out of scope; the list itself
            // must live until release.
            state->headers = curl_slist_append(state->headers, header.c_str());
        }
        // No "Expect: 100-continue" round trip: it stalls on small servers.
        state->headers = curl_slist_append(state->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->headers);
    }
    if (curl_multi_add_handle(curl_->multi, easy) != CURLM_OK) {
        release(*state);
        answerLater(state, {false, 0, "the network library refused the request", {}});
        return WebRequest(state);
    }
    running_.push_back(state);
    return WebRequest(state);
#endif
}

// Marks nothing as done: the state waits in answers_ and is reported by the next poll.
void WebRequests::answerLater(const StatePtr& state, WebResult result) {
    state->result = std::move(result);
    answers_.push_back(state);
}

// Clears each pointer after freeing it, so a second call does nothing, and a request that never
// reached the network passes through untouched. The headers go last because the easy handle refers
// to them.
void WebRequests::release(detail::WebRequestState& state) {
#ifdef __EMSCRIPTEN__
    // Closing a fetch still under way aborts it; its callbacks never come.
    if (state.fetch) {
        emscripten_fetch_close(state.fetch);
        state.fetch = nullptr;
    }
#else
    if (state.easy) {
        if (curl_ && curl_->multi) curl_multi_remove_handle(curl_->multi, state.easy);
        curl_easy_cleanup(state.easy);
        state.easy = nullptr;
    }
    if (state.headers) {
        curl_slist_free_all(state.headers);
        state.headers = nullptr;
    }
#endif
}

void WebRequests::cancel(const WebRequest& request) {
    const StatePtr& state = request.state_;
    if (!state || state->done) return;
    // A request is in one list at most, but dropping it from both saves asking which. Once out of
    // both, poll cannot find it, so its callback never runs.
    auto drop = [&](std::vector<StatePtr>& list) {
        list.erase(std::remove(list.begin(), list.end(), state), list.end());
    };
    drop(running_);
    drop(answers_);
    release(*state);
    state->result = {false, 0, "cancelled", {}};
    state->done = true;
}

void WebRequests::poll() {
    std::vector<StatePtr> finished;
    // Takes the whole list first, so an answer queued by a callback during this poll lands in the
    // emptied answers_ and waits for the next one.
    finished.swap(answers_);

#ifdef __EMSCRIPTEN__
    for (auto it = running_.begin(); it != running_.end();) {
        StatePtr state = *it;
        if (!state->fetched) {
            ++it;
            continue;
        }
        it = running_.erase(it);
        WebResult& result = state->result;
        if (state->tooLarge) {
            result.ok = false;
            result.body.clear();
            result.error = "the answer is larger than " + std::to_string(kBodyLimit) + " bytes";
        } else if (result.status == 0) {
            // Status 0 means no HTTP answer arrived at all.
            result.ok = false;
            result.error = "no answer from " + state->request.url;
        } else {
            result.ok = result.status >= 200 && result.status < 400;
            if (!result.ok) result.error = "HTTP status " + std::to_string(result.status);
        }
        release(*state);
        finished.push_back(std::move(state));
    }
#else
    if (!running_.empty() && curl_ && curl_->multi) {
        int active = 0;
        // Does what can be done now and returns without waiting; finished transfers are then read
        // from the message queue.
        curl_multi_perform(curl_->multi, &active);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(curl_->multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            detail::WebRequestState* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Finds the shared pointer that owns the raw one, so the state stays alive after it
            // leaves running_.
            auto it = std::find_if(running_.begin(), running_.end(),
                                   [raw](const StatePtr& s) { return s.get() == raw; });
            if (it == running_.end()) continue;
            StatePtr state = *it;
            running_.erase(it);

            WebResult& result = state->result;
            // The status and the message's result code must be read before release, which frees
            // the handle and invalidates the message.
            curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &result.status);
            const CURLcode code = msg->data.result;
            if (code != CURLE_OK) {
                result.ok = false;
                if (state->tooLarge) {
                    result.error =
                        "the answer is larger than " + std::to_string(kBodyLimit) + " bytes";
                } else if (state->errorText[0] != '\0') {
                    result.error = state->errorText;
                } else {
                    result.error = curl_easy_strerror(code);
                }
            } else {
                // A 404 ends here as a completed transfer with ok false and the error "HTTP status
                // 404"; its body is kept.
                result.ok = result.status >= 200 && result.status < 400;
                if (!result.ok) result.error = "HTTP status " + std::to_string(result.status);
            }
            release(*state);
            finished.push_back(std::move(state));
        }
    }
#endif

    // Requests whose owner went away end quietly.
    for (auto it = running_.begin(); it != running_.end();) {
        // Requests that finished in this poll have already left running_ and keep their real
        // result; for them the owner check before the callback applies.
        if ((*it)->ownerGone()) {
            release(**it);
            (*it)->result = {false, 0, "cancelled", {}};
            (*it)->done = true;
            it = running_.erase(it);
        } else {
            ++it;
        }
    }

    // Callbacks last: they may start new requests, which run from the next poll.
    for (const StatePtr& state : finished) state->done = true;
    // All are marked done first, so a callback sees the whole batch as finished. The owner is
    // checked just before each call because an earlier callback may have destroyed it.
    for (const StatePtr& state : finished) {
        if (state->callback && !state->ownerGone()) state->callback(state->result);
    }
}

}  // namespace eng
