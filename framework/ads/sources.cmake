# ads: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game_analytics_custom_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rewarded_ad_request.cpp
)
