/*
 * Follows progression events from the call that reports them into memory, into a file of JSON
 * lines and, with an endpoint set, into an HTTP POST. A test takes the Analytics system from its
 * own headless scene, so no events carry over between tests. Order matters throughout: an event
 * reaches the file or the server only if the folder or endpoint was set before it was reported.
 */
#include "engine/services/analytics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/services/web_requests.h"
#include "local_http_server.h"
#include "temp_dir.h"
#include "tests/testing/headless.h"

namespace {

using eng::Analytics;
using eng::ProgressionStatus;
using testing_support::Headless;

// A file that cannot be opened gives an empty list, so a missing event file shows up as a failed
// line count.
std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

double now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TEST(Analytics, EventsKeepNamesStatusesAndOrderInMemoryAndFile) {
    testing_support::TempDir dir;
    Headless h;
    auto& analytics = h.scene.system<Analytics>();
    // This becomes events()[0], which is why the memory checks below use i + 1 while the file
    // checks use i.
    analytics.progression(ProgressionStatus::Start, "before_folder");
    analytics.setDataFolder(dir.path() / "data");

    const std::pair<ProgressionStatus, std::string> sent[] = {
        {ProgressionStatus::Start, "GameStart"},   {ProgressionStatus::Start, "Minute_2"},
        {ProgressionStatus::Complete, "Minute_1"}, {ProgressionStatus::Complete, "DiceRoll_5"},
        {ProgressionStatus::Fail, "Minute_2"},
    };
    for (const auto& [status, name] : sent) {
        analytics.progression(status, name);
        // Running a frame between events moves game time on, so the last event can be told from
        // the first by gameTime.
        h.frame();
    }

    ASSERT_EQ(analytics.events().size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(analytics.events()[i + 1].status, sent[i].first);
        EXPECT_EQ(analytics.events()[i + 1].name, sent[i].second);
    }
    EXPECT_GT(analytics.events()[5].gameTime, analytics.events()[1].gameTime);

    // The event from before the folder was set stays in memory only.
    const auto lines = readLines(dir.path() / "data" / Analytics::kFileName);
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // ordered_json keeps the keys as written; plain json would sort them to name, status, time
        // and hide a change of order.
        const auto j = nlohmann::ordered_json::parse(lines[i]);
        ASSERT_EQ(j.size(), 3u);
        auto it = j.begin();
        EXPECT_EQ(it.key(), "time");
        EXPECT_NEAR(it.value().get<double>(), now(), 60.0);
        EXPECT_EQ((++it).key(), "status");
        EXPECT_EQ(it.value().get<int>(), static_cast<int>(sent[i].first));
        EXPECT_EQ((++it).key(), "name");
        EXPECT_EQ(it.value().get<std::string>(), sent[i].second);
    }
    // The file stores these numbers, so renumbering the enum would change the meaning of lines
    // already written.
    EXPECT_EQ(static_cast<int>(ProgressionStatus::Start), 1);
    EXPECT_EQ(static_cast<int>(ProgressionStatus::Complete), 2);
    EXPECT_EQ(static_cast<int>(ProgressionStatus::Fail), 3);
}

TEST(Analytics, AwkwardNamesStayOneValidLine) {
    testing_support::TempDir dir;
    Headless h;
    auto& analytics = h.scene.system<Analytics>();
    analytics.setDataFolder(dir.path());
    // A raw newline would split the record in two, and the byte 0xff is never valid in UTF-8,
    // which JSON text requires.
    analytics.progression(ProgressionStatus::Complete, "quote\" new\nline \xff end");
    const auto lines = readLines(dir.path() / Analytics::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    const auto j = nlohmann::json::parse(lines[0]);
    // The first 16 characters end just before the bad byte; what replaces it is left open.
    EXPECT_EQ(j["name"].get<std::string>().substr(0, 16), "quote\" new\nline ");
}

TEST(Analytics, UploadsOnlyWhenAnEndpointIsSet) {
    Headless h;
    auto& analytics = h.scene.system<Analytics>();
    analytics.progression(ProgressionStatus::Start, "GameStart");
    h.frames(2);
    // Without an endpoint nothing even creates the web service.
    EXPECT_EQ(h.scene.findSystem<eng::WebRequests>(), nullptr);

    testing_support::LocalHttpServer server(204, "");
    analytics.setEndpoint(server.url("/collect"));
    analytics.progression(ProgressionStatus::Complete, "Tutorial_Complete_0");
    auto& web = h.scene.system<eng::WebRequests>();
    // Only the second event is in flight: the one reported before the endpoint was set is not sent
    // later.
    EXPECT_EQ(web.inFlight(), 1u);
    // Frames drive the request to its end; the deadline turns a hung upload into a failed
    // assertion.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (web.inFlight() > 0 && std::chrono::steady_clock::now() < end) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(web.inFlight(), 0u);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& req = requests[0];
    EXPECT_EQ(req.rfind("POST /collect ", 0), 0u) << req;
    EXPECT_NE(req.find("Content-Type: application/json\r\n"), std::string::npos) << req;
    // The body starts 4 characters after the start of the blank line that ends the headers.
    EXPECT_EQ(req.substr(req.find("\r\n\r\n") + 4), Analytics::toJson(analytics.events().back()));
}

}  // namespace
