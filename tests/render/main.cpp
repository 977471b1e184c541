// Test entry of the render layer.
#include <gtest/gtest.h>

#include "platform/core/safe_save.h"
#include "platform/imaging/imaging.h"
#include "render/registration.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  InitializeImaging();
  RegisterRenderClasses();
  // The damaged-file sweeps save thousands of times, and a disk sync each time would make them
  // wait on the disk for minutes. Here saves skip the sync; the tests that watch the steps of a
  // save install their own, which sync for real.
  KSaveSteps steps;
  steps.sync = [](int, const std::string&) { return 0; };
  SetSaveSteps(steps);
  return RUN_ALL_TESTS();
}
