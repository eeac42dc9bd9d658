// The program that precompiles GoogleTest's header for every test program
// (tests/CMakeLists.txt): it has no tests of its own and is never run.
#include <gtest/gtest.h>
