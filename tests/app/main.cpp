// Test entry of the modeller application: one QApplication for the whole program.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "platform/core/object.h"

int main(int argc, char** argv) {
  // Listing the tests (CTest's discovery at build time) needs no display.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  ::testing::InitGoogleTest(&argc, argv);
  RegisterPlatformClasses();
  if (listing) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}
