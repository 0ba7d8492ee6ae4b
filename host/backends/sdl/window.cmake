# Window, GL context and SDL platform sources: target_sources(host_sdl PRIVATE ...).
