# rig: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamped_tile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stamping_zone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_types.cpp
)
