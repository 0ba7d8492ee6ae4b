# tools: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tools_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_screenshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_shot_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fps_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiles_auto_generator.cpp
)
# The developer keys (SimpleScreenshot) are read only in builds with STAMP_DEV_TOOLS on.
if(STAMP_DEV_TOOLS)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/simple_screenshot.cpp PROPERTIES COMPILE_DEFINITIONS STAMP_DEV_TOOLS=1)
else()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/simple_screenshot.cpp PROPERTIES COMPILE_DEFINITIONS STAMP_DEV_TOOLS=0)
endif()
