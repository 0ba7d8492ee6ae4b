/*
 * Connects the typed values to the preference store. A read evaluates the key and default
 * callbacks and hands both results to the store; a write evaluates the key callback alone.
 */
#include "framework/persistence/player_pref_persistent.h"

#include "host/storage/preference_store.h"

namespace Orvane {

// Key first, then default: the order in which a reader evaluates the callbacks.

std::int32_t PlayerPrefPersistent::Int::GetValue() const {
  // The locals fix the order: as arguments of one call, the two callbacks could run in either
  // order.
  const std::string key = getKey();
  const std::int32_t fallback = getDefaultValue();
  return host::Preferences().GetInt(key, fallback);
}

void PlayerPrefPersistent::Int::SetValue(const std::int32_t& value) { host::Preferences().SetInt(getKey(), value); }

float PlayerPrefPersistent::Float::GetValue() const {
  const std::string key = getKey();
  const float fallback = getDefaultValue();
  return host::Preferences().GetFloat(key, fallback);
}

void PlayerPrefPersistent::Float::SetValue(const float& value) { host::Preferences().SetFloat(getKey(), value); }

std::string PlayerPrefPersistent::String::GetValue() const {
  const std::string key = getKey();
  const std::string fallback = getDefaultValue();
  return host::Preferences().GetString(key, fallback);
}

void PlayerPrefPersistent::String::SetValue(const std::string& value) {
  host::Preferences().SetString(getKey(), value);
}

bool PlayerPrefPersistent::Boolean::GetValue() const {
  const std::string key = getKey();
  // The default is converted to the integer form that is stored, so one comparison with 0 decodes
  // both: a default of true becomes 1 and reads as true.
  const std::int32_t fallback = getDefaultValue() ? 1 : 0;
  return host::Preferences().GetInt(key, fallback) != 0;
}

void PlayerPrefPersistent::Boolean::SetValue(const bool& value) { host::Preferences().SetInt(getKey(), value ? 1 : 0); }

}  // namespace Orvane
