// Test entry of the imaging layer.
#include <gtest/gtest.h>

#include "platform/imaging/imaging.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  InitializeImaging();
  return RUN_ALL_TESTS();
}
