#pragma once
// Asset: a design-time object loaded from a content file (level lists, level entries, settings).
// Assets are shared and live as long as anything holds them.
#include <string>

#include "host/scene/object.h"

namespace host {

class Asset : public Object {
 public:
  ~Asset() override = default;
  // The content path it was loaded from; empty for assets made in code.
  const std::string& contentPath() const { return contentPath_; }
  void SetContentPath(std::string p) { contentPath_ = std::move(p); }

 private:
  std::string contentPath_;
};

}  // namespace host
