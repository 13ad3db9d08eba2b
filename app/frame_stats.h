#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Frame costs gathered over a run, printed at exit for scripts to read:
//   frame-stats: frames=N median_us=X p99_us=X worst_us=X
//   render-stats: frames=N median_ms=X p99_ms=X      (only when frames were drawn)
//   store-stats: sets=N p99_us=X                     (when the store's figures are given)
// A frame's cost is the scene's tick without the draw: game logic, physics and
// the store's work on the main thread, never the wait for the display.
class FrameStats {
  public:
    void addFrame(double seconds);
    void addRender(double seconds);
    // The saved-progress store's main-thread cost: how many sets (deletes and
    // clears included) and the 99th percentile of one, in microseconds.
    void setStore(uint64_t sets, double p99Us);
    size_t frames() const { return frames_.size(); }
    size_t renders() const { return renders_.size(); }
    // The lines above, each ending in a newline.
    std::string report() const;

  private:
    std::vector<float> frames_;   // microseconds
    std::vector<float> renders_;  // milliseconds
    bool hasStore_ = false;
    uint64_t storeSets_ = 0;
    double storeP99Us_ = 0;
};

// The nearest-rank percentile (0 < p <= 100) of the values; 0 when empty.
float percentile(std::vector<float> values, double p);

}  // namespace app
