package org.orvane.stamprally;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading SDL itself and the game (libmain.so, whose SDL_main is the
 * game's main). SDL's Java classes come from SDL's source release at build time (app/build.gradle).
 */
public class StampRallyActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
