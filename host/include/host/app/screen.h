#pragma once
// Screen: the size of one world's drawable area in pixels (origin at the lower left). Every World
// owns one (World::screen()); the window backend sets the one of the world it serves when the
// window opens or resizes; headless runs keep the portrait default.
namespace host {

class Screen {
 public:
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;
  static constexpr float kDefaultDpi = 96.0f;

  int width() const { return width_; }
  int height() const { return height_; }
  // Dots per inch as the platform reports them (96 on a desktop without a better figure).
  float dpi() const { return dpi_; }
  // Sizes below one pixel become one: the aspect and the pixel conversions stay finite.
  void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }
  void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : kDefaultDpi; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = kDefaultDpi;
};

}  // namespace host
