// Test entry of the scene layer.
#include <gtest/gtest.h>

#include "scene/registration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  RegisterSceneClasses();
  return RUN_ALL_TESTS();
}
