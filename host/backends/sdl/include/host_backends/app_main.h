#pragma once
// Included by the file that defines the app's `int main(int argc, char** argv)`. On Android SDL's
// activity loads libmain.so and calls SDL_main: SDL's header renames `main` to it, so the symbol
// must stay visible (no static, no hidden visibility). Elsewhere SDL leaves `main` alone
// (SDL_MAIN_HANDLED is not needed: SDL_main.h renames only where SDL requires it).
#include <SDL_main.h>
