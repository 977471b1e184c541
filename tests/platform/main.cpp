// Test entry of the platform layer.
#include <gtest/gtest.h>

#include "platform/core/object.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  RegisterPlatformClasses();
  return RUN_ALL_TESTS();
}
