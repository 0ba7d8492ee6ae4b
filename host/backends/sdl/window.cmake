# Window, GL context and SDL platform sources: target_sources(host_sdl PRIVATE ...).
target_sources(host_sdl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sdl_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_storage.cpp
)
target_link_libraries(host_sdl PUBLIC host_gles3 host_headless)
