# flow: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/coroutine_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_over_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefab_based_level_asset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_switch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_based_game_loop_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_based_analytics_emitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_based_level_end_sound_fx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_based_win_particle_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_game_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_ui_controller.cpp
)
