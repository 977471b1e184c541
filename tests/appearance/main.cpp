// Test entry of the appearance layer.
#include <gtest/gtest.h>

#include "appearance/registration.h"
#include "platform/imaging/imaging.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  InitializeImaging();
  RegisterAppearanceClasses();
  return RUN_ALL_TESTS();
}
