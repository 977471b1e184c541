// The modelling commands' definition dialogs: what each shows when it opens, which values it refuses with
// which message, and the order in which it reads its fields (the first bad field in that order is reported).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/definition_dialogs.h"
#include "platform/core/message_box.h"
#include "platform/ui/modal.h"
#include "platform/ui/resource.h"
#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
using Factory = std::function<std::unique_ptr<CDialog>()>;

// Gives the test tables a way to name a dialog type without building it: every call of the
// returned function constructs a fresh T, so each case starts from the constructor's values and
// nothing typed in one case reaches the next.
template <class T>
Factory Make() {
  return [] { return std::unique_ptr<CDialog>(new T); };
}

// Swaps in the program's resources, from which the dialogs get their templates, and holds the two
// answerers. A test queues its answers on m_modal before it calls DoModal, because that call
// returns only once the dialog has ended; the answers are used in the order they were queued.
class DefinitionDialogs : public ::testing::Test {
 protected:
  // SetResources hands back the set that was in force; it has to be kept, or TearDown could not
  // restore it for tests outside this fixture.
  void SetUp() override { m_previous = SetResources(&ProgramResources()); }
  void TearDown() override {
    // Checked here for the whole fixture, so no test needs to repeat it. The answerers are still
    // alive, since members are destroyed after TearDown.
    EXPECT_EQ(m_modal.Unexpected(), 0);
    SetResources(m_previous);
  }
  ScopedModalAnswerer m_modal;
  ScopedMessageBoxAnswerer m_messages;
  const KResourceSet* m_previous = nullptr;
};

// One control and what it must show on opening. The text pointer also selects the comparison: null
// means that the check state is compared instead.
struct Shown {
  UINT id;
  const char* text;  // an edit's text, or null for a check box or radio button
  // Read only where text is null, so entries for edits leave it out.
  int check = 0;
};

// Opens every dialog once, reads it and cancels it. Cancelling matters: some defaults, such as the
// 0 divisions of Lathe, lie outside the range that OK accepts, and would keep the dialog open.
TEST_F(DefinitionDialogs, OpenWithTheirTitlesDefaultsAndButtons) {
  struct Case {
    Factory make;
    UINT templateId;
    const char* title;
    const char* okLabel;
    // A sample for the larger dialogs, not every control: Extrude names four of its ten edits
    // here, and the exchange order test goes through all ten.
    std::vector<Shown> shown;
  };
  const Case cases[] = {
      {Make<CDiskDefDlg>(), IDD_DISK_DEF, "Disk Definition", "Create",
       {{IDC_DEF_RADIUS, "50"}, {IDC_DEF_DIVISIONS, "12"}, {IDC_DEF_CENTER_POINT, nullptr, 0}}},
      {Make<CConeDefDlg>(), IDD_CONE_DEF, "Cone Definition", "Create",
       {{IDC_DEF_HEIGHT, "100"}, {IDC_DEF_DIVISIONS, "12"}, {IDC_DEF_RADIUS, "50"}, {IDC_DEF_CLOSE_BOTTOM, nullptr, 1}}},
      {Make<CCylinderDefDlg>(), IDD_CYLINDER_DEF, "Cylinder Definition", "Create",
       {{IDC_DEF_HEIGHT, "100"},
        {IDC_DEF_DIVISIONS, "12"},
        {IDC_DEF_BOTTOM_RADIUS, "50"},
        {IDC_DEF_CLOSE_BOTTOM, nullptr, 1},
        {IDC_DEF_CLOSE_TOP, nullptr, 1},
        {IDC_DEF_TOP_RADIUS, "50"}}},
      {Make<CSphereDefDlg>(), IDD_SPHERE_DEF, "Sphere Definition", "Create",
       {{IDC_DEF_RADIUS, "50"}, {IDC_DEF_VERTICAL_DIVISIONS, "12"}, {IDC_DEF_HORIZONTAL_DIVISIONS, "12"}}},
      {Make<CPlaneDefDlg>(), IDD_PLANE_DEF, "Plane Definition", "Create",
       {{IDC_DEF_HEIGHT, "50"},
        {IDC_DEF_HORIZONTAL_DIVISIONS, "10"},
        {IDC_DEF_VERTICAL_DIVISIONS, "10"},
        {IDC_DEF_WIDTH, "50"}}},
      {Make<CCurvedDragDlg>(), IDD_CURVED_DRAG, "Curved Drag", "OK",
       {{IDC_CURVED_RADIUS, "50"},
        {IDC_CURVED_DISABLE, nullptr, 1},
        {IDC_CURVED_LINEAR, nullptr, 0},
        {IDC_CURVED_EXPONENTIAL, nullptr, 0},
        {IDC_CURVED_BELL, nullptr, 0},
        {IDC_CURVED_EXPONENT, "0"}}},
      {Make<CLatheDlg>(), IDD_LATHE, "Lathe", "OK", {{IDC_SWEEP_DIVISIONS, "0"}, {IDC_LATHE_SEALED_CENTER, nullptr, 0}}},
      {Make<CExtrudeDlg>(), IDD_EXTRUDE, "Extrude", "OK",
       {{IDC_SWEEP_DIVISIONS, "0"}, {IDC_EXTRUDE_ROTATION_X, "0"}, {IDC_EXTRUDE_SCALE_Y, "0"}, {IDC_EXTRUDE_TRANSLATION_Z, "0"}}},
      {Make<CCustomArrangementDlg>(), IDD_CUSTOM_ARRANGEMENT, "Custom Arrangement", "OK", {{IDC_ARRANGEMENT_NAME, ""}}},
      {Make<CArrayDlg>(), IDD_ARRAY, "Array", "OK",
       {{IDC_ARRAY_NUMBER_X, "1"},
        {IDC_ARRAY_NUMBER_Y, "1"},
        {IDC_ARRAY_NUMBER_Z, "1"},
        {IDC_ARRAY_POSITIONAL, nullptr, 1},
        {IDC_ARRAY_ROTATIONAL, nullptr, 0},
        {IDC_ARRAY_POS_JITTER_X, "0"},
        {IDC_ARRAY_ROT_JITTER_Y, "0"},
        {IDC_ARRAY_SPACING_Z, "0"}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Capturing c and i by reference works because the DoModal call below runs this function
    // within the same pass of the loop.
    m_modal.Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetTemplateId(), c.templateId) << "case " << i;
      EXPECT_EQ(run.GetCaption(), CString(c.title)) << "case " << i;
      EXPECT_EQ(run.GetItemText(IDOK), CString(c.okLabel)) << "case " << i;
      EXPECT_EQ(run.GetItemText(IDCANCEL), CString("Cancel")) << "case " << i;
      EXPECT_EQ(run.GetItemText(ID_HELP), CString("&Help...")) << "case " << i;
      for (const Shown& s : c.shown) {
        // The case and control numbers are streamed because one loop serves every row; without
        // them a failure would not tell which row it came from.
        if (s.text) EXPECT_EQ(run.GetItemText(s.id), CString(s.text)) << "case " << i << " control " << s.id;
        else EXPECT_EQ(run.GetItemCheck(s.id), s.check) << "case " << i << " control " << s.id;
      }
      // The value returned here ends the dialog and becomes the result of DoModal.
      return int(IDCANCEL);
    });
    EXPECT_EQ(c.make()->DoModal(), IDCANCEL) << "case " << i;
  }
  // One check after the loop covers all ten cases, as the texts are not cleared in between:
  // neither opening nor cancelling may bring up a message.
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Types values over the defaults and presses OK. An accepted case takes one answer, a refused one
// takes two, since the dialog has to be closed afterwards.
TEST_F(DefinitionDialogs, RangesRefuseWithTheFrameworkMessageAndAcceptTheirLimits) {
  struct Case {
    Factory make;
    // Fields not listed keep their opening text, so a default that is out of range must be typed
    // over before another field can be tested as accepted.
    std::vector<std::pair<UINT, const char*>> typed;
    const char* message;  // null: accepted
  };
  const char* const kDivisions = "Please enter an integer between 3 and 30000.";
  const char* const kSize = "Please enter a number between 0.1 and 30000.";
  // Cases sit on and just beyond a limit, such as 30000 accepted and 30001 refused for divisions.
  // Text of the wrong form gets another message than a value out of range: 4.5 divisions brings
  // the plain integer message although 4.5 lies between 3 and 30000.
  const Case cases[] = {
      {Make<CSphereDefDlg>(), {{IDC_DEF_VERTICAL_DIVISIONS, "2"}}, kDivisions},
      {Make<CSphereDefDlg>(), {{IDC_DEF_HORIZONTAL_DIVISIONS, "2"}}, kDivisions},
      {Make<CSphereDefDlg>(), {{IDC_DEF_VERTICAL_DIVISIONS, "3"}, {IDC_DEF_HORIZONTAL_DIVISIONS, "30000"}}, nullptr},
      {Make<CSphereDefDlg>(), {{IDC_DEF_RADIUS, "0.09"}}, kSize},
      {Make<CDiskDefDlg>(), {{IDC_DEF_RADIUS, "0.1"}, {IDC_DEF_DIVISIONS, "3"}}, nullptr},
      {Make<CDiskDefDlg>(), {{IDC_DEF_DIVISIONS, "30001"}}, kDivisions},
      {Make<CConeDefDlg>(), {{IDC_DEF_HEIGHT, "30000.5"}}, kSize},
      {Make<CConeDefDlg>(), {{IDC_DEF_DIVISIONS, "4.5"}}, "Please enter an integer."},
      {Make<CCylinderDefDlg>(), {{IDC_DEF_TOP_RADIUS, "0"}}, kSize},
      {Make<CCylinderDefDlg>(), {{IDC_DEF_BOTTOM_RADIUS, "abc"}}, "Please enter a number."},
      {Make<CPlaneDefDlg>(), {{IDC_DEF_HORIZONTAL_DIVISIONS, "1"}, {IDC_DEF_VERTICAL_DIVISIONS, "1"}}, nullptr},
      {Make<CPlaneDefDlg>(), {{IDC_DEF_VERTICAL_DIVISIONS, "1001"}}, "Please enter an integer between 1 and 1000."},
      {Make<CPlaneDefDlg>(), {{IDC_DEF_HORIZONTAL_DIVISIONS, "0"}}, "Please enter an integer between 1 and 1000."},
      {Make<CPlaneDefDlg>(), {{IDC_DEF_WIDTH, "0.001"}, {IDC_DEF_HEIGHT, "30000"}}, nullptr},
      {Make<CPlaneDefDlg>(), {{IDC_DEF_WIDTH, "0.0009"}}, "Please enter a number between 0.001 and 30000."},
      // The exponent is checked while the type is "Disable" too; its default 0 does not pass.
      {Make<CCurvedDragDlg>(), {}, "Please enter a number between 0.01 and 100."},
      {Make<CCurvedDragDlg>(), {{IDC_CURVED_EXPONENT, "0.009"}}, "Please enter a number between 0.01 and 100."},
      {Make<CCurvedDragDlg>(), {{IDC_CURVED_EXPONENT, "100.01"}}, "Please enter a number between 0.01 and 100."},
      {Make<CCurvedDragDlg>(), {{IDC_CURVED_EXPONENT, "0.01"}, {IDC_CURVED_RADIUS, "0"}}, nullptr},
      {Make<CCurvedDragDlg>(), {{IDC_CURVED_EXPONENT, "100"}, {IDC_CURVED_RADIUS, "-1"}},
       "Please enter a number between 0 and 30000."},
      {Make<CLatheDlg>(), {}, "Please enter an integer between 1 and 1000."},
      {Make<CLatheDlg>(), {{IDC_SWEEP_DIVISIONS, "1000"}}, nullptr},
      {Make<CExtrudeDlg>(),
       {{IDC_SWEEP_DIVISIONS, "1"}, {IDC_EXTRUDE_ROTATION_X, "-720"}, {IDC_EXTRUDE_SCALE_Y, "-3"},
        {IDC_EXTRUDE_TRANSLATION_Z, "1e6"}},
       nullptr},
      {Make<CExtrudeDlg>(), {{IDC_SWEEP_DIVISIONS, "1001"}}, "Please enter an integer between 1 and 1000."},
      {Make<CCustomArrangementDlg>(), {{IDC_ARRANGEMENT_NAME, "Mine"}}, nullptr},
      {Make<CArrayDlg>(), {}, nullptr},
      {Make<CArrayDlg>(), {{IDC_ARRAY_NUMBER_Y, "0"}}, "Please enter an integer between 1 and 30000."},
      {Make<CArrayDlg>(), {{IDC_ARRAY_ROT_JITTER_Z, "360"}, {IDC_ARRAY_POS_JITTER_X, "30000"}}, nullptr},
      {Make<CArrayDlg>(), {{IDC_ARRAY_ROT_JITTER_Z, "360.5"}}, "Please enter a number between 0 and 360."},
      {Make<CArrayDlg>(), {{IDC_ARRAY_POS_JITTER_Y, "-0.5"}}, "Please enter a number between 0 and 30000."},
      {Make<CArrayDlg>(), {{IDC_ARRAY_SPACING_X, "-10"}}, "Please enter a number between 0 and 30000."},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The message box answerer serves all cases, so an earlier refusal would otherwise still be
    // counted and break the size check below.
    m_messages.Clear();
    m_modal.Then([&](KModalRun& run) {
      for (const auto& [id, text] : c.typed) EXPECT_TRUE(run.SetItemText(id, text)) << "case " << i;
      return int(IDOK);
    });
    // Queued only for refusals: in an accepted case this answer would remain in the queue and be
    // taken by the next case's dialog.
    if (c.message) m_modal.ThenButton(IDCANCEL);  // the dialog stays open after the refusal
    const int result = c.make()->DoModal();
    if (c.message) {
      EXPECT_EQ(result, IDCANCEL) << "case " << i;
      // Stops the test unless there is exactly one text, because the next line indexes the vector.
      ASSERT_EQ(m_messages.Texts().size(), 1u) << "case " << i;
      EXPECT_EQ(m_messages.Texts()[0], CString(c.message)) << "case " << i;
    } else {
      EXPECT_EQ(result, IDOK) << "case " << i;
      EXPECT_TRUE(m_messages.Texts().empty()) << "case " << i;
    }
  }
}

// Every edit made unreadable: OK reports them one at a time in exchange order, each with the
// focus on it; mending the reported one and pressing OK again reports the next.
TEST_F(DefinitionDialogs, FieldsAreReadInTheirExchangeOrder) {
  struct Case {
    Factory make;
    // The sequence is the expectation itself. The values must pass their range checks, or the same
    // field would be reported again and the later answers would meet the wrong field.
    std::vector<std::pair<UINT, const char*>> order;  // each edit with a value it accepts
  };
  const Case cases[] = {
      {Make<CDiskDefDlg>(), {{IDC_DEF_RADIUS, "1"}, {IDC_DEF_DIVISIONS, "3"}}},
      {Make<CConeDefDlg>(), {{IDC_DEF_HEIGHT, "1"}, {IDC_DEF_DIVISIONS, "3"}, {IDC_DEF_RADIUS, "1"}}},
      {Make<CCylinderDefDlg>(),
       {{IDC_DEF_HEIGHT, "1"}, {IDC_DEF_DIVISIONS, "3"}, {IDC_DEF_BOTTOM_RADIUS, "1"}, {IDC_DEF_TOP_RADIUS, "1"}}},
      {Make<CSphereDefDlg>(), {{IDC_DEF_RADIUS, "1"}, {IDC_DEF_VERTICAL_DIVISIONS, "3"}, {IDC_DEF_HORIZONTAL_DIVISIONS, "3"}}},
      {Make<CPlaneDefDlg>(),
       {{IDC_DEF_HEIGHT, "1"}, {IDC_DEF_HORIZONTAL_DIVISIONS, "1"}, {IDC_DEF_VERTICAL_DIVISIONS, "1"}, {IDC_DEF_WIDTH, "1"}}},
      {Make<CCurvedDragDlg>(), {{IDC_CURVED_RADIUS, "1"}, {IDC_CURVED_EXPONENT, "1"}}},
      {Make<CLatheDlg>(), {{IDC_SWEEP_DIVISIONS, "1"}}},
      {Make<CExtrudeDlg>(),
       {{IDC_SWEEP_DIVISIONS, "1"},
        {IDC_EXTRUDE_ROTATION_X, "0"},
        {IDC_EXTRUDE_ROTATION_Y, "0"},
        {IDC_EXTRUDE_ROTATION_Z, "0"},
        {IDC_EXTRUDE_SCALE_X, "1"},
        {IDC_EXTRUDE_SCALE_Y, "1"},
        {IDC_EXTRUDE_SCALE_Z, "1"},
        {IDC_EXTRUDE_TRANSLATION_X, "0"},
        {IDC_EXTRUDE_TRANSLATION_Y, "0"},
        {IDC_EXTRUDE_TRANSLATION_Z, "0"}}},
      {Make<CArrayDlg>(),
       {{IDC_ARRAY_NUMBER_X, "1"},
        {IDC_ARRAY_NUMBER_Y, "1"},
        {IDC_ARRAY_NUMBER_Z, "1"},
        {IDC_ARRAY_POS_JITTER_X, "0"},
        {IDC_ARRAY_POS_JITTER_Y, "0"},
        {IDC_ARRAY_POS_JITTER_Z, "0"},
        {IDC_ARRAY_ROT_JITTER_X, "0"},
        {IDC_ARRAY_ROT_JITTER_Y, "0"},
        {IDC_ARRAY_ROT_JITTER_Z, "0"},
        {IDC_ARRAY_SPACING_X, "0"},
        {IDC_ARRAY_SPACING_Y, "0"},
        {IDC_ARRAY_SPACING_Z, "0"}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    m_messages.Clear();
    // Kept in a variable, unlike in the tests above, because the answers need the dialog to look
    // up its controls while it runs.
    std::unique_ptr<CDialog> dlg = c.make();
    m_modal.Then([&](KModalRun& run) {
      // No number can be read from "x". Spoiling all the edits at once leaves only the reading
      // order to decide which one is reported.
      for (const auto& field : c.order) EXPECT_TRUE(run.SetItemText(field.first, "x")) << "case " << i;
      return int(IDOK);
    });
    for (std::size_t k = 0; k < c.order.size(); ++k) {
      // k is captured by value since the loop has finished by the time DoModal runs the answers; a
      // reference would point to a variable that no longer exists. The other captures outlive
      // DoModal.
      m_modal.Then([&, k](KModalRun& run) {
        // Answer k runs right after field k was refused, so the focus must be on that field's
        // control.
        EXPECT_EQ(CWnd::GetFocus(), dlg->GetDlgItem(c.order[k].first)) << "case " << i << " field " << k;
        run.SetItemText(c.order[k].first, c.order[k].second);
        return int(IDOK);
      });
    }
    EXPECT_EQ(dlg->DoModal(), IDOK) << "case " << i;
    // One message per edit shows that a mended field is not reported a second time and that none
    // was skipped.
    EXPECT_EQ(m_messages.Texts().size(), c.order.size()) << "case " << i;
  }
}

// Follows values both ways: members set before DoModal appear in the controls, and after OK the
// controls' contents are in the members. Cancel must leave the members alone.
TEST_F(DefinitionDialogs, ValuesGoInAndComeBackThroughTheMembers) {
  CExtrudeDlg extrude;
  extrude.m_divisions = 4;
  extrude.m_rotationZ = 10.0;
  extrude.m_scaleX = 2.0;
  extrude.m_translationX = -50.0;
  // Whole numbers appear without decimals: 10.0 as "10" and -50.0 as "-50".
  m_modal.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetItemText(IDC_SWEEP_DIVISIONS), CString("4"));
    EXPECT_EQ(run.GetItemText(IDC_EXTRUDE_ROTATION_Z), CString("10"));
    EXPECT_EQ(run.GetItemText(IDC_EXTRUDE_SCALE_X), CString("2"));
    EXPECT_EQ(run.GetItemText(IDC_EXTRUDE_TRANSLATION_X), CString("-50"));
    run.SetItemText(IDC_EXTRUDE_TRANSLATION_Y, "7.5");
    return int(IDOK);
  });
  ASSERT_EQ(extrude.DoModal(), IDOK);
  EXPECT_EQ(extrude.m_translationY, 7.5);
  // This field was not touched in the dialog, so it checks that a value survives the trip to text
  // and back.
  EXPECT_EQ(extrude.m_translationX, -50.0);

  CCurvedDragDlg curved;
  // Needed for OK to succeed: the default exponent 0 is below the lower limit of 0.01 even though
  // this test is about the type.
  curved.m_exponent = 1.0;
  m_modal.Then([](KModalRun& run) {
    // Both buttons are set, the old one off and the new one on, so that exactly one of the group
    // is checked when OK reads it.
    run.SetItemCheck(IDC_CURVED_DISABLE, 0);
    run.SetItemCheck(IDC_CURVED_BELL, 1);
    return int(IDOK);
  });
  ASSERT_EQ(curved.DoModal(), IDOK);
  // The type counts the buttons from zero: Disable 0, Linear 1, Exponential 2, Bell 3.
  EXPECT_EQ(curved.m_falloffType, 3);

  CArrayDlg array;
  m_modal.Then([](KModalRun& run) {
    run.SetItemCheck(IDC_ARRAY_POSITIONAL, 0);
    run.SetItemCheck(IDC_ARRAY_ROTATIONAL, 1);
    run.SetItemText(IDC_ARRAY_NUMBER_Z, "3");
    return int(IDOK);
  });
  ASSERT_EQ(array.DoModal(), IDOK);
  // Counted the same way, with Positional 0 and Rotational 1.
  EXPECT_EQ(array.m_kind, 1);
  EXPECT_EQ(array.m_countZ, 3);

  CLatheDlg lathe;
  lathe.m_divisions = 12;
  lathe.m_sealedCenter = TRUE;
  m_modal.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetItemCheck(IDC_LATHE_SEALED_CENTER), 1);
    run.SetItemCheck(IDC_LATHE_SEALED_CENTER, 0);
    return int(IDCANCEL);
  });
  ASSERT_EQ(lathe.DoModal(), IDCANCEL);
  // The box was cleared before Cancel, so TRUE here shows that the change was dropped.
  EXPECT_EQ(lathe.m_sealedCenter, TRUE);
  EXPECT_TRUE(m_messages.Texts().empty());
}
}  // namespace
