# persistence
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/player_pref_persistent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mixer_volume_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/persistence_types.cpp
)
