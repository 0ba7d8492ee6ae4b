#pragma once
// Screen: the size of the drawable area in pixels (origin at the lower left). The window backend
// sets it when the window opens or resizes; headless runs keep the portrait default.
namespace host {

class Screen {
 public:
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  static int width() { return width_; }
  static int height() { return height_; }
  // Dots per inch as the platform reports them (96 on a desktop without a better figure).
  static float dpi() { return dpi_; }
  static void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }
  static void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : 96.0f; }

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
  static inline float dpi_ = 96.0f;
};

}  // namespace host
