# character: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/character_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dragdoll_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/force_based_character_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joystick_character_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_joy_stick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_joy_stick_shared_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_joy_stick_visual.cpp
)
