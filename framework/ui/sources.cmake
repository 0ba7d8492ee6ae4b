# ui: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bound_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas_group_visibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/central_snap_scroll_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compose_canvas_element_visibility_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_tab_unit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect_transform_tween.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tabbar_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tabview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recycle_list_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_types.cpp
)
