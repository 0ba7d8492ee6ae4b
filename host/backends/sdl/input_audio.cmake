# SDL input source and audio device sources: target_sources(host_sdl PRIVATE ...).
target_sources(host_sdl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sdl_input_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_audio_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_haptics.cpp
)
