# vehicle: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bonus_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/follow_framing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joystick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointer_relocator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vehicle_types.cpp
)
