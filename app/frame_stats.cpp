/*
 * Collects frame and render times as they come in and works out medians, percentiles and the worst
 * case only when the report is asked for. Each sample is kept, so memory grows with the length of
 * the run.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

// Takes its own copy because nth_element reorders the values, which must not disturb the caller's
// samples.
float percentile(std::vector<float> values, double p) {
    if (values.empty()) return 0.0f;
    // With 200 values and p = 99 the rank is 198, so index 197 is returned. The clamp keeps the
    // rank at 1 or more, so subtracting 1 cannot wrap the unsigned index.
    const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
    const size_t k =
        static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
    return values[k];
}

void FrameStats::addFrame(double seconds) {
    frames_.push_back(static_cast<float>(seconds * 1e6));
}

void FrameStats::addRender(double seconds) {
    renders_.push_back(static_cast<float>(seconds * 1e3));
}

void FrameStats::setStore(uint64_t sets, double p99Us) {
    hasStore_ = true;
    storeSets_ = sets;
    storeP99Us_ = p99Us;
}

std::string FrameStats::report() const {
    char line[160];
    // max_element on an empty list returns its end, which must not be dereferenced.
    const float worst = frames_.empty() ? 0.0f : *std::max_element(frames_.begin(), frames_.end());
    std::snprintf(line, sizeof line,
                  "frame-stats: frames=%zu median_us=%.0f p99_us=%.0f worst_us=%.0f\n",
                  frames_.size(), percentile(frames_, 50), percentile(frames_, 99), worst);
    std::string out = line;
    if (!renders_.empty()) {
        std::snprintf(line, sizeof line, "render-stats: frames=%zu median_ms=%.2f p99_ms=%.2f\n",
                      renders_.size(), percentile(renders_, 50), percentile(renders_, 99));
        out += line;
    }
    if (hasStore_) {
        // Two decimals: a set costs well under a microsecond.
        std::snprintf(line, sizeof line, "store-stats: sets=%llu p99_us=%.2f\n",
                      static_cast<unsigned long long>(storeSets_), storeP99Us_);
        out += line;
    }
    return out;
}

}  // namespace app
