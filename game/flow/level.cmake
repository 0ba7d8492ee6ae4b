# level events and running level
list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/level.cpp)
