/*
 * Each request is shortened if needed, recorded with the game time and then passed to the backend
 * function if one is set.
 */
#include "engine/services/vibration.h"

#include <algorithm>

namespace eng {

void Vibration::vibrate(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    // Shortened before recording, so a request for 60000 is recorded and played as 5000.
    milliseconds = std::min(milliseconds, kLongestMs);
    record(VibrationCall::Kind::Vibrate, milliseconds);
    if (backend_.vibrate) backend_.vibrate(milliseconds);
}

void Vibration::cancel() {
    record(VibrationCall::Kind::Cancel, 0);
    if (backend_.cancel) backend_.cancel();
}

void Vibration::record(VibrationCall::Kind kind, int64_t milliseconds) {
    calls_.push_back({kind, milliseconds, scene_.time().time});
    while (calls_.size() > kRecordLimit) calls_.pop_front();
}

}  // namespace eng
