// Test entry of the render layer.
#include <gtest/gtest.h>

#include "platform/imaging/imaging.h"
#include "render/registration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  InitializeImaging();
  RegisterRenderClasses();
  return RUN_ALL_TESTS();
}
