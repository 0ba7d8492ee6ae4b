# rig: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamped_tile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamping_zone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamping_smoke_emitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vibrator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_effects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stampers_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamping_trigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiles_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zone_finish_fx.cpp
)
