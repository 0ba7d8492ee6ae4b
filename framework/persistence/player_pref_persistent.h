#pragma once
// PlayerPrefPersistent: typed values that live in the host's preference store. A value object
// holds only two callbacks, one for its key and one for its default, evaluates both on every
// access and caches nothing: every read asks the store, every write reaches it at once.
//
//   Orvane::PlayerPrefPersistent::Int achieved("PLAYER_ACHIEVED_LEVEL", -1);
//   int level = achieved.Value();   // -1 until something is stored
//   achieved.Value(3);
//
// Boolean shares the store's integer slot: it stores 1 or 0 and reads any non-zero integer as
// true. Main thread only, like the store.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Orvane {

class PlayerPrefPersistent {
 public:
  PlayerPrefPersistent() = delete;  // only groups the value types

  template <class T>
  class PersitstentValue {
   public:
    using KeyCallback = std::function<std::string()>;
    using DefaultCallback = std::function<T()>;

    virtual ~PersitstentValue() = default;

    // The stored value, or the default when the key is absent (a read writes nothing).
    T Value() const { return GetValue(); }
    // Stores the value under the key the key callback names now.
    void Value(const T& value) { SetValue(value); }

   protected:
    PersitstentValue(KeyCallback key, DefaultCallback defaultValue)
        : getKey(std::move(key)), getDefaultValue(std::move(defaultValue)) {}

    virtual T GetValue() const = 0;
    virtual void SetValue(const T& value) = 0;

    KeyCallback getKey;
    DefaultCallback getDefaultValue;
  };

  // The four constructors every value type offers: key and default each as a value or a callback.
#define ORVANE_PERSISTENT_VALUE_CONSTRUCTORS(Name, T)                                                           \
  Name(std::string key, T defaultValue)                                                                         \
      : PersitstentValue<T>([k = std::move(key)] { return k; }, [d = std::move(defaultValue)] { return d; }) {} \
  Name(std::string key, DefaultCallback getDefault)                                                             \
      : PersitstentValue<T>([k = std::move(key)] { return k; }, std::move(getDefault)) {}                       \
  Name(KeyCallback getKeyCallback, T defaultValue)                                                              \
      : PersitstentValue<T>(std::move(getKeyCallback), [d = std::move(defaultValue)] { return d; }) {}          \
  Name(KeyCallback getKeyCallback, DefaultCallback getDefault)                                                  \
      : PersitstentValue<T>(std::move(getKeyCallback), std::move(getDefault)) {}

  class Int final : public PersitstentValue<std::int32_t> {
   public:
    ORVANE_PERSISTENT_VALUE_CONSTRUCTORS(Int, std::int32_t)

   protected:
    std::int32_t GetValue() const override;
    void SetValue(const std::int32_t& value) override;
  };

  class Float final : public PersitstentValue<float> {
   public:
    ORVANE_PERSISTENT_VALUE_CONSTRUCTORS(Float, float)

   protected:
    float GetValue() const override;
    void SetValue(const float& value) override;
  };

  class String final : public PersitstentValue<std::string> {
   public:
    ORVANE_PERSISTENT_VALUE_CONSTRUCTORS(String, std::string)

   protected:
    std::string GetValue() const override;
    void SetValue(const std::string& value) override;
  };

  class Boolean final : public PersitstentValue<bool> {
   public:
    ORVANE_PERSISTENT_VALUE_CONSTRUCTORS(Boolean, bool)

   protected:
    bool GetValue() const override;
    void SetValue(const bool& value) override;
  };

#undef ORVANE_PERSISTENT_VALUE_CONSTRUCTORS
};

}  // namespace Orvane
