# economy: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bonus_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/economy_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fill_up_tiles_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/income_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_rounding_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upgrade_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upgrade_station.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upgrade_ui.cpp
)
