# geometry: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bezier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bezier_line_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bezier_loft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry_types.cpp
)
# Poly path and object placer.
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/poly_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poly_path_line_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_placer.cpp
)
