# supply: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/supply_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_conveyor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiles_producer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiles_producer_v2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tiles_stacker_robot.cpp
)
