// Test entry of the tools: the render layer's start-up, for the files the tests write.
#include <gtest/gtest.h>

#include "render/registration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  RegisterRenderClasses();
  return RUN_ALL_TESTS();
}
