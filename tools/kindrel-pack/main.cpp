/*
 * Runs PackTool on the arguments after the program name and returns its result.
 */
#include "PackTool.h"

#include <iostream>

int main(int argc, char **argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return kindrel::PackTool(kindrel::PackTool::SelfPath()).Run(args, std::cout, std::cerr);
}
