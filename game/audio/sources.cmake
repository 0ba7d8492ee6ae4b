# audio: list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sound_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_haptic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/referential_audio_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/background_music.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_audio_types.cpp
)
