#pragma once
// Asset: a design-time object loaded from a content file (level lists, level entries, settings).
// Assets are shared and live as long as anything holds them.
#include <string>

#include "host/core/result.h"
#include "host/core/object.h"

namespace host {

class ContentSource;

class Asset : public Object {
 public:
  ~Asset() override = default;
  // The content path it was loaded from; empty for assets made in code.
  const std::string& contentPath() const { return contentPath_; }
  void SetContentPath(std::string p) { contentPath_ = std::move(p); }
  // Called by the content loader once every field is read, to build what the fields describe
  // (decode an image, generate a mesh); files it names are read from `content`. A failure fails
  // the load; its message names the field.
  virtual Status OnLoaded(const ContentSource& /*content*/) { return Status::Ok(); }

 private:
  std::string contentPath_;
};

}  // namespace host
