# utils: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tag_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigger_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collider_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_object_ext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_coroutine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform_ext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_ext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dont_destroy_on_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_depth_texture_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utils_types.cpp
)
