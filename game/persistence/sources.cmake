# save file owner
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/saved_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_saver.cpp
)
