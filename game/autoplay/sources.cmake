# autoplay: the bot and the run module.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/autoplay_bot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_run_module.cpp)
