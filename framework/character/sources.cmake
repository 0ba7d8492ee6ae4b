# character: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/character_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_joy_stick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_joy_stick_shared_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_joy_stick_visual.cpp
)
