#pragma once
// ScratchPool: reusable vectors for walks that may nest (a hook called by one walk starting
// another of the same kind). Each walk takes a vector and gives it back cleared, keeping its
// capacity, so once the deepest nesting and the largest walk have been seen, walks allocate
// nothing. Not thread-safe: one pool serves one thread (a world's).
#include <utility>
#include <vector>

namespace host {

template <class T>
class ScratchPool {
 public:
  // An empty vector, with the capacity of an earlier one when one is free.
  std::vector<T> Take() {
    if (free_.empty()) return {};
    std::vector<T> v = std::move(free_.back());
    free_.pop_back();
    return v;
  }
  // Clears `v` and keeps it for the next Take.
  void Give(std::vector<T>&& v) {
    v.clear();
    free_.push_back(std::move(v));
  }

 private:
  std::vector<std::vector<T>> free_;
};

}  // namespace host
