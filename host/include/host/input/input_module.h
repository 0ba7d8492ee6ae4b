#pragma once
// InputModule: sets the Input service for the app. Its source: the replayed recording with
// --replay-input FILE, else the window's source when the platform has a window (made by the
// factory the app passes in, such as the SDL source), else none (headless: the pointer never
// goes down unless a bot or test sets a source). --record-input FILE records whatever the game
// samples and writes the file when the app ends.
#include <functional>
#include <memory>

#include "host/app/app_module.h"
#include "host/input/input.h"
#include "host/input/input_recorder.h"
#include "host/input/scripted_input_source.h"

namespace host {

// Makes the window's input source for the world the module attaches to.
using InputSourceFactory = std::function<std::unique_ptr<InputSource>(World&)>;

class InputModule : public AppModule {
 public:
  explicit InputModule(InputSourceFactory windowSource = {}) : windowSource_(std::move(windowSource)) {}
  Status Attach(World& world, Platform& platform, const AppOptions& options) override;
  void Detach(World& world) override;

  Input& input() { return input_; }

 private:
  InputSourceFactory windowSource_;
  Input input_;
  std::unique_ptr<InputSource> source_;
  std::unique_ptr<InputRecorder> recorder_;
  std::string recordFile_;
};

}  // namespace host
