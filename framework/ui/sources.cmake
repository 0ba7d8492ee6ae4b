# ui: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/canvas_group_visibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compose_canvas_element_visibility_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect_transform_tween.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recycle_list_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_types.cpp
)
