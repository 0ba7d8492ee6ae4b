# SDL input source and audio device sources: target_sources(host_sdl PRIVATE ...).
