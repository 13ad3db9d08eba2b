#pragma once

struct _SDL_Haptic;  // SDL's own name for its haptic device

namespace eng {

// Rumble through SDL's haptics, when the machine has such a device (phones,
// game pads). Without one every call does nothing.
class Haptics {
  public:
    Haptics();
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    bool available() const { return haptic_ != nullptr; }
    void vibrate(long milliseconds, float strength = 0.75f);
    void cancel();

  private:
    ::_SDL_Haptic* haptic_ = nullptr;
    bool started_ = false;
};

}  // namespace eng
