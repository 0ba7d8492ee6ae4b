# hud: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/drag_hint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hud_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orientation_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storage_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tutorial_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hud_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/indicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_indicators_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiles_producer_indicator_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/station_indicator_ui.cpp
)
