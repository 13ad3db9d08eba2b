#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/scene.h"

namespace eng {

class WebRequests;

// The analytics service's progression statuses, with its numbers.
enum class ProgressionStatus : int { Start = 1, Complete = 2, Fail = 3 };

struct AnalyticsEvent {
    ProgressionStatus status = ProgressionStatus::Start;
    std::string name;
    double time = 0.0;      // seconds since 1970 (UTC), to the millisecond
    double gameTime = 0.0;  // the scene's game time when sent
};

// The sink of progression events. Every event goes to the in-memory record;
// once a data folder is set, also as one JSON line to analytics.jsonl there:
//   {"time":1735689600.123,"status":1,"name":"GameStart"}
// and once an endpoint is set, also as that same object in a non-blocking POST.
// An event carries its status, its name and the time, and nothing else: no
// device, player or install identifier. Nothing is queued or retried.
class Analytics : public SceneSystem {
  public:
    static constexpr size_t kRecordLimit = 4096;
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit Analytics(Scene& scene) : scene_(scene) {}

    void progression(ProgressionStatus status, std::string_view name);

    // The most recent events, oldest first.
    const std::deque<AnalyticsEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

    // Creates the folder when needed; empty stops writing the file.
    void setDataFolder(const std::filesystem::path& folder);
    const std::filesystem::path& file() const { return file_; }
    // Empty (the default) sends nothing over the network.
    void setEndpoint(std::string url);
    const std::string& endpoint() const { return endpoint_; }

    // One event as the file and the upload carry it.
    static std::string toJson(const AnalyticsEvent& event);

  private:
    Scene& scene_;
    WebRequests* web_ = nullptr;  // the scene's, found when an endpoint is set
    std::deque<AnalyticsEvent> events_;
    std::filesystem::path file_;
    std::string endpoint_;
    bool fileFailing_ = false;  // one log line per run of failures
    bool uploadFailing_ = false;
};

}  // namespace eng
