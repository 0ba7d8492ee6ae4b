# persistence
list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_pref_persistent.cpp)
