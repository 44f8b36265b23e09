// Entry point of the Wine test programs: GoogleTest and nothing else. The program takes COM
// only where it needs it (fw::CComScope), so a test of a piece that needs COM takes it the same
// way; initialising it here for every test would hide a piece that forgot.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
