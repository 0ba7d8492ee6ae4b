#pragma once
// AppModule: a piece of the app that plugs into the world before the start scene loads
// (physics, rendering, user interface, input, audio). The main loop makes every module before the
// world and destroys them after it, so services a module sets stay valid through the world's
// teardown; a module's destructor must not touch the world.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "host/app/command_line.h"
#include "host/core/result.h"

namespace host {

class Platform;
class World;

class AppModule {
 public:
  virtual ~AppModule() = default;
  // Once, before the command line is parsed (the module is made, the world is not): declares the
  // module's own options, which write into the module's members by the time Attach runs.
  virtual void AddOptions(OptionSet& /*options*/) {}
  // Once, before the start scene loads: add systems and set services. A failure ends the app
  // with exit status 1 and the error's message.
  virtual Status Attach(World& world, Platform& platform, const AppOptions& options) = 0;
  // Once, after the last frame and the world's quit notification, while the world still lives.
  virtual void Detach(World& /*world*/) {}
  // Once per frame, after the world's step and before the platform presents it.
  virtual void AfterFrame(World& /*world*/) {}
  // After Detach: whether the module did what the command line asked of it (a screenshot, a
  // recording). A failure makes the app's exit status 1; the module has logged why.
  virtual Status Outcome() const { return Status::Ok(); }
  // Once at the end of a run with --summary, after the world's quit notification and before
  // Detach: adds the module's own figures to the summary.
  virtual void AddFigures(nlohmann::json& /*summary*/) const {}
};

using AppModuleFactory = std::function<std::unique_ptr<AppModule>()>;

}  // namespace host
