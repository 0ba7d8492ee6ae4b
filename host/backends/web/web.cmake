# Browser platform sources (WebAssembly builds only): target_sources(host_sdl PRIVATE ...).
target_sources(host_sdl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/web_platform.cpp)
target_include_directories(host_sdl PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
