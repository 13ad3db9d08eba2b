#pragma once

#include <string>
#include <vector>

namespace app {

// Frame costs gathered over a run, printed at exit for scripts to read:
//   frame-stats: frames=N median_us=X p99_us=X worst_us=X
//   render-stats: frames=N median_ms=X p99_ms=X      (only when frames were drawn)
// A frame's cost is the scene's tick without the draw: game logic, physics and
// the store's work on the main thread, never the wait for the display.
class FrameStats {
  public:
    void addFrame(double seconds);
    void addRender(double seconds);
    size_t frames() const { return frames_.size(); }
    size_t renders() const { return renders_.size(); }
    // The lines above, each ending in a newline.
    std::string report() const;

  private:
    std::vector<float> frames_;   // microseconds
    std::vector<float> renders_;  // milliseconds
};

// The nearest-rank percentile (0 < p <= 100) of the values; 0 when empty.
float percentile(std::vector<float> values, double p);

}  // namespace app
