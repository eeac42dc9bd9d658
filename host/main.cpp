/*
 * Runs the command line without the program name and returns RunCli's status after flushing the
 * output.
 */
#include <iostream>

#include "host/CommandTable.h"

int main(int argc, char** argv) {
  kova::host::CliStreams io{std::cout, std::cerr};
  int status = kova::host::RunCli(std::vector<std::string>(argv + 1, argv + argc), io);
  std::cout.flush();
  return status;
}
