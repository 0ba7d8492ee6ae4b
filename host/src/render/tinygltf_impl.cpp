// The one translation unit that compiles Debian's tinygltf (header-only; set-up in tiny_gltf_config.h).
#define TINYGLTF_IMPLEMENTATION
#include "render/tiny_gltf_config.h"
