#pragma once
// tinygltf as the host builds it (every file that includes it goes through here: the header's
// inline members differ with these macros). It parses JSON with the system nlohmann-json, never
// opens a file itself (the reader gives it callbacks that read through the content source) and
// decodes no image (the reader checks and decodes PNGs itself).
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
// tinygltf's writers use the stream types even without its own file access.
#include <fstream>

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <tiny_gltf.h>
#pragma clang diagnostic pop
