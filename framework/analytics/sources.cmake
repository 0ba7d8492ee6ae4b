# analytics: the analytics front, its services over our vendor stand-ins, remote configuration.
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/internal_logger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vendor/stand_in_sdks.cpp
)
