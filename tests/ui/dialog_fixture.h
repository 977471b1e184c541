// Dialog templates and a fixture for the dialog, control, property-sheet and form-view tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/message_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/resource.h"

enum : UINT {
  kNumbersDialog = 900,  // int, double, unsigned, text, check, radio group, list, drop-down list
  kDefaultDialog = 901,  // its default button is not OK
  kControlsDialog = 902, // lists, owner-drawn button, scroll bars, picture button
  kPageOne = 903,
  kPageTwo = 904,
  kPageThree = 905,
  kFormTemplate = 906,
  kLayoutDialog = 907,   // items without rectangles
  kPicture = 910,
};

enum : UINT {
  kIdInt = 101,
  kIdDouble = 102,
  kIdUInt = 103,
  kIdText = 104,
  kIdCheck = 105,
  kIdRadio1 = 106,
  kIdRadio2 = 107,
  kIdRadio3 = 108,
  kIdList = 109,
  kIdCombo = 110,
  kIdOther = 120,
  kIdSortedList = 130,
  kIdExtendedList = 131,
  kIdOwnerDraw = 132,
  kIdVScroll = 133,
  kIdHScroll = 134,
  kIdPicture = 135,
  kIdSecondRadio1 = 136,
  kIdSecondRadio2 = 137,
};

const KResourceSet& DialogTestResources();

// Sets the test resources; any modal run a test does not answer fails it; records messages.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<ScopedModalAnswerer> m_modal;
  std::unique_ptr<ScopedMessageBoxAnswerer> m_messages;
  const KResourceSet* m_previous = nullptr;
};
