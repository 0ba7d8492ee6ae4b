// stampauthor: the authoring executable; its commands write content files (author_commands.h).
#include <iostream>
#include <string>
#include <vector>

#include "author_commands.h"

int main(int argc, char** argv) {
  stampauthor::RegisterContentTypes();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return stampauthor::Run(args, STAMP_SOURCE_CONTENT_DIR, std::cout, std::cerr);
}
