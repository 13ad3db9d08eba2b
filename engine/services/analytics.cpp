/*
 * Sends each progression event to up to three places: a line appended to a file, a web request and
 * the record in memory. The file and the upload share one JSON string, built once per event.
 * Failures go to the scene's log and do not stop the remaining steps, and a flag for each route
 * keeps a run of failures to one message.
 */
#include "engine/services/analytics.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/services/web_requests.h"

namespace eng {

namespace {

double secondsSinceEpoch() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(ms) / 1000.0;
}

}  // namespace

std::string Analytics::toJson(const AnalyticsEvent& event) {
    // Ordered, so the fields read in the order documented.
    nlohmann::ordered_json j;
    j["time"] = event.time;
    j["status"] = static_cast<int>(event.status);
    j["name"] = event.name;
    // A name that is not valid UTF-8 must not throw out of a game event.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Analytics::progression(ProgressionStatus status, std::string_view name) {
    AnalyticsEvent event{status, std::string(name), secondsSinceEpoch(), scene_.time().time};
    const std::string line = toJson(event);

    if (!file_.empty()) {
        // The file is opened anew for each event and flushed before the check, because a buffered
        // write may not show its failure until then.
        std::ofstream out(file_, std::ios::app | std::ios::binary);
        out << line << '\n';
        out.flush();
        if (!out) {
            if (!fileFailing_) {
                scene_.log().write("analytics: could not append to " + file_.string() +
                                   "; events are kept in memory only until a write succeeds");
            }
            fileFailing_ = true;
        } else {
            fileFailing_ = false;
        }
    }

    if (web_ && !endpoint_.empty()) {
        // The result arrives through the callback, so the flag changes then and not when the
        // request is made. A success rearms the message for the next failure.
        web_->post(endpoint_, line, "application/json", [this](const WebResult& r) {
            if (r.ok) {
                uploadFailing_ = false;
                return;
            }
            if (!uploadFailing_) {
                scene_.log().write("analytics: upload to " + endpoint_ + " failed (" + r.error +
                                   "); failed events are not sent again");
            }
            uploadFailing_ = true;
        });
    }

    // Moved only now, after the JSON has been made from it. With the limit at 4096, event 4097
    // pushes out the oldest.
    events_.push_back(std::move(event));
    while (events_.size() > kRecordLimit) events_.pop_front();
}

void Analytics::setDataFolder(const std::filesystem::path& folder) {
    fileFailing_ = false;
    if (folder.empty()) {
        file_.clear();
        return;
    }
    // The error code overload reports failure without throwing. On failure the earlier file is
    // dropped too, so events do not go on into the old folder.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        scene_.log().write("analytics: cannot create the data folder " + folder.string() + " (" +
                           ec.message() + "); events are kept in memory only");
        file_.clear();
        return;
    }
    file_ = folder / kFileName;
}

void Analytics::setEndpoint(std::string url) {
    endpoint_ = std::move(url);
    uploadFailing_ = false;
    // Looked up only for a real address. Clearing the address later keeps the pointer, which is
    // why progression tests both.
    if (!endpoint_.empty()) web_ = &scene_.system<WebRequests>();
}

}  // namespace eng
