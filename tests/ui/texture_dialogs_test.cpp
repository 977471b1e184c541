// The texture property dialogs through the textures' editors: what each opens with, the ranges they refuse,
// the values they hand back (and so to the material file), swatches, colour maps and Browse.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appearance/bitmap_texture.h"
#include "appearance/material.h"
#include "appearance/registration.h"
#include "appearance/texture_dialogs.h"
#include "appearance/textures_bump.h"
#include "appearance/textures_color.h"
#include "platform/core/message_box.h"
#include "platform/ui/modal.h"
#include "resources/dialogs_settings.h"
#include "resources/dialogs_textures.h"
#include "resources/ids.h"
#include "scene/filename.h"
#include "tests/common/temp_dir.h"

namespace {
// Shared fixture for all the tests. A test queues answers in m_modal, then calls EditProperties(),
// which runs the dialog against them. Answers are used in the order they were queued. A dialog
// opened by a click inside another dialog's answer takes the next one, so the outer answer must be
// queued before the inner ones.
class TextureDialogsTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object. The dialog templates have to be in place before
  // any test opens a dialog.
  void SetUp() override {
    static std::once_flag once;
    // Class registration belongs to the whole process, while SetUp runs once per test, so the once
    // flag keeps later tests from registering the same classes again.
    std::call_once(once, [] { RegisterAppearanceClasses(); });
    for (const KDialogResource& d : SettingsDialogs()) m_dialogs.push_back(d);
    for (const KDialogResource& d : TextureDialogs()) m_dialogs.push_back(d);
    // Set only after both loops have filled m_dialogs, so the resource set covers the settings
    // dialogs as well as the texture dialogs.
    m_set.dialogs = m_dialogs;
    // The previous set is kept because the one installed here is a member of this fixture and goes
    // away with it.
    m_previous = SetResources(&m_set);
    RegisterTextureDialogs();
  }
  void TearDown() override {
    // Fails the test if the answerer met something it was not prepared for, which catches a dialog
    // opening at a point the test did not plan.
    EXPECT_EQ(m_modal.Unexpected(), 0);
    // Puts the earlier resource set back while m_set still exists, so the global setting does not
    // keep a pointer into a destroyed fixture.
    SetResources(m_previous);
  }

  // A texture of the kind by class name, owned by the test.
  static std::unique_ptr<KTexture> Make(const char* className) {
    // The unique_ptr takes over the raw pointer from CreateTextureByName. The name has to be one
    // that RegisterAppearanceClasses made known.
    return std::unique_ptr<KTexture>(CreateTextureByName(className));
  }

  std::vector<KDialogResource> m_dialogs;
  KResourceSet m_set{};
  const KResourceSet* m_previous = nullptr;
  ScopedModalAnswerer m_modal;
  // Message boxes are answered with OK and their texts collected, so a range refusal does not
  // block the run and can be compared afterwards.
  ScopedMessageBoxAnswerer m_messages{IDOK};
};

// "Select Color" answered with a colour.
ScopedModalAnswerer::Answer PickColour(const char* r, const char* g, const char* b, int button = IDOK) {
  // Captures by value because the answer runs after PickColour has returned. Only the pointers are
  // copied, not the characters, so callers must pass strings that live long enough, as the
  // literals here do.
  return [=](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_SELECT_COLOR));
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, r);
    run.SetItemText(IDC_SELCOLOR_GREEN_EDIT, g);
    run.SetItemText(IDC_SELCOLOR_BLUE_EDIT, b);
    // The colour is typed in even when the button is IDCANCEL, so a cancelled pick shows that
    // entered values are dropped.
    return button;
  };
}

// Compares exactly, without a tolerance. The components are whole numbers on the 0 to 255 scale,
// which a double holds exactly; what names the colour in a failure.
void ExpectColour(const KColor& c, double r, double g, double b, const char* what) {
  EXPECT_EQ(c.x, r) << what;
  EXPECT_EQ(c.y, g) << what;
  EXPECT_EQ(c.z, b) << what;
}
}  // namespace

TEST_F(TextureDialogsTest, EveryKindOpensItsDialogWithItsTitleAndCurrentValues) {
  struct Case {
    const char* className;
    UINT templateId;
    const char* title;
    UINT field;           // an edit showing one of the texture's defaults
    const char* shown;
  };
  // One row per texture kind. A field of 0 means the dialog has no edit to compare, as for
  // granite, and shown is then not read.
  const Case cases[] = {
      {"KBitmapTexture", IDD_BITMAP_TEXTURE, "Bitmap Texture Properties", IDC_TEX_BUMP_HEIGHT, "15"},
      {"KRollingBumpsTexture", IDD_ROLLING_BUMPS, "Rolling Bumps Properties", IDC_TEX_WAVE_LENGTH, "0.2"},
      {"KRadialWaveTexture", IDD_RADIAL_WAVE, "Radial Wave", IDC_TEX_HEIGHT, "0.01"},
      {"KWoodTexture", IDD_WOOD, "Wood Properties", IDC_TEX_PERCENT_BASE, "0.7"},
      {"KCheckTexture", IDD_CHECKERBOARD, "Checkerboard Properties", IDC_TEX_HORIZONTAL_REPS, "6"},
      {"KMarbleTexture", IDD_MARBLE, "Marble Properties", IDC_TEX_TURBULENCE, "1"},
      {"KCloudsTexture", IDD_CLOUDS, "Clouds Properties", IDC_TEX_TURBULENCE, "1"},
      {"KGraniteTexture", IDD_GRANITE, "Granite Properties", 0, nullptr},
      {"KWoodRangeTexture", IDD_WOOD_RANGE, "Wood - Range Properties", IDC_TEX_TURBULENCE, "1"},
      {"KRoughnessTexture", IDD_ROUGHNESS, "Roughness Properties", IDC_TEX_ROUGHNESS, "0.5"},
      {"KColorRangeTexture", IDD_COLOR_RANGE, "Color Range Properties", IDC_TEX_TURBULENCE, "0"},
  };
  for (const Case& c : cases) {
    auto texture = Make(c.className);
    ASSERT_TRUE(texture) << c.className;
    // Set inside the answer. Without it, an editor that opened no dialog would pass, since the
    // expectations in the lambda would never run.
    bool opened = false;
    // Capturing by reference is fine here because the answer is used up by EditProperties in the
    // same pass of the loop, while c and opened are still alive.
    m_modal.Then([&](KModalRun& run) {
      opened = true;
      EXPECT_EQ(run.GetTemplateId(), c.templateId) << c.className;
      EXPECT_EQ(run.GetCaption(), CString(c.title)) << c.className;
      if (c.field) {
        EXPECT_EQ(run.GetItemText(c.field), CString(c.shown)) << c.className;
        run.SetItemText(c.field, "0.5");  // changed, then cancelled
      }
      return int(IDCANCEL);
    });
    texture->EditProperties();
    EXPECT_TRUE(opened) << c.className;
  }
  // Cancel after a change leaves the texture as it was.
  auto check = Make("KCheckTexture");
  // Changes an edit and a radio button together, so both kinds of control are shown to be
  // discarded: the repetitions stay at 6 and the mapping at 0.
  m_modal.Then([](KModalRun& run) {
    run.SetItemText(IDC_TEX_HORIZONTAL_REPS, "9");
    run.ClickItem(IDC_MAP_PLANE);
    return int(IDCANCEL);
  });
  check->EditProperties();
  EXPECT_EQ(static_cast<KCheckTexture&>(*check).m_horizontalRepetitions, 6);
  EXPECT_EQ(static_cast<KCheckTexture&>(*check).m_mapping, 0);
}

TEST_F(TextureDialogsTest, RangesAreCheckedWhenOkIsPressed) {
  struct Case {
    const char* className;
    UINT field;
    const char* refused;   // "" for fields without a range: nothing is refused
    const char* message;
    const char* accepted;
    // Reads the field under test back from the edited texture, converted to double so that integer
    // and floating point fields share one table.
    std::function<double(const KTexture&)> value;
    double expected;
  };
  // These helpers return by value: a lambda's deduced return type drops the reference, so each
  // call copies the texture. The table entries read one number from that temporary and return it
  // as a double, so nothing refers to the copy afterwards.
  auto bitmap = [](const KTexture& t) { return static_cast<const KBitmapTexture&>(t); };
  auto check = [](const KTexture& t) { return static_cast<const KCheckTexture&>(t); };
  auto wood = [](const KTexture& t) { return static_cast<const KWoodTexture&>(t); };
  // Bitmap and checkerboard repetitions have different upper limits, and the message states the
  // limit, so each needs its own text.
  const char* const kBitmapReps = "Please enter an integer between 1 and 1000.";
  const char* const kCheckReps = "Please enter an integer between 1 and 30000.";
  // Most rows pair a value just outside a limit with the limit itself: 1001 is refused for bitmap
  // repetitions, then 1000 is taken. The checkerboard row accepting 1001 shows that the bitmap
  // limit does not apply there. Rows without a range use values such as -720.5 or -5 to show that
  // negative numbers pass.
  const Case cases[] = {
      {"KBitmapTexture", IDC_TEX_HORIZONTAL_REPS, "0", kBitmapReps, "1",
       [=](const KTexture& t) { return double(bitmap(t).m_horizontalRepetitions); }, 1},
      {"KBitmapTexture", IDC_TEX_HORIZONTAL_REPS, "1001", kBitmapReps, "1000",
       [=](const KTexture& t) { return double(bitmap(t).m_horizontalRepetitions); }, 1000},
      {"KBitmapTexture", IDC_TEX_VERTICAL_REPS, "1001", kBitmapReps, "1000",
       [=](const KTexture& t) { return double(bitmap(t).m_verticalRepetitions); }, 1000},
      {"KBitmapTexture", IDC_TEX_BUMP_HEIGHT, "-0.5", "Please enter a number between 0 and 30000.", "30000",
       [=](const KTexture& t) { return bitmap(t).m_bumpHeight; }, 30000},
      {"KBitmapTexture", IDC_TEX_BUMP_HEIGHT, "30000.5", "Please enter a number between 0 and 30000.", "0",
       [=](const KTexture& t) { return bitmap(t).m_bumpHeight; }, 0},
      {"KCheckTexture", IDC_TEX_HORIZONTAL_REPS, "30001", kCheckReps, "30000",
       [=](const KTexture& t) { return double(check(t).m_horizontalRepetitions); }, 30000},
      {"KCheckTexture", IDC_TEX_VERTICAL_REPS, "0", kCheckReps, "1001",
       [=](const KTexture& t) { return double(check(t).m_verticalRepetitions); }, 1001},
      {"KCheckTexture", IDC_TEX_TWIST, "", "", "-720.5", [=](const KTexture& t) { return check(t).m_twist; }, -720.5},
      {"KWoodTexture", IDC_TEX_PERCENT_BASE, "0.0", "Please enter a number between 0.01 and 1.", "0.01",
       [=](const KTexture& t) { return wood(t).m_percentBase; }, 0.01},
      {"KWoodTexture", IDC_TEX_PERCENT_BASE, "1.01", "Please enter a number between 0.01 and 1.", "1.0",
       [=](const KTexture& t) { return wood(t).m_percentBase; }, 1.0},
      {"KWoodTexture", IDC_TEX_RADIAL_WAVES, "-1", "Please enter a number between 0 and 30000.", "0",
       [=](const KTexture& t) { return wood(t).m_radialWaves; }, 0},
      {"KWoodTexture", IDC_TEX_LENGTH_PER_TWIST, "0", "Please enter a number between 0.01 and 30000.", "30000",
       [=](const KTexture& t) { return wood(t).m_lengthPerTwist; }, 30000},
      {"KWoodTexture", IDC_TEX_RING_SIZE, "30001", "Please enter a number between 0.01 and 30000.", "0.01",
       [=](const KTexture& t) { return wood(t).m_ringSize; }, 0.01},
      {"KRoughnessTexture", IDC_TEX_ROUGHNESS, "1.01", "Please enter a number between 0 and 1.", "1.0",
       [](const KTexture& t) { return static_cast<const KRoughnessTexture&>(t).m_roughness; }, 1.0},
      {"KRoughnessTexture", IDC_TEX_ROUGHNESS, "-0.1", "Please enter a number between 0 and 1.", "0",
       [](const KTexture& t) { return static_cast<const KRoughnessTexture&>(t).m_roughness; }, 0},
      {"KRollingBumpsTexture", IDC_TEX_HEIGHT, "", "", "-5",
       [](const KTexture& t) { return static_cast<const KRollingBumpsTexture&>(t).m_height; }, -5},
      {"KRadialWaveTexture", IDC_TEX_PHASE, "", "", "-3.25",
       [](const KTexture& t) { return static_cast<const KRadialWaveTexture&>(t).m_phase; }, -3.25},
      {"KMarbleTexture", IDC_TEX_TURBULENCE, "", "", "-2",
       [](const KTexture& t) { return static_cast<const KMarbleTexture&>(t).m_turbulence; }, -2},
      {"KColorRangeTexture", IDC_TEX_TURBULENCE, "", "", "0",
       [](const KTexture& t) { return static_cast<const KColorRangeTexture&>(t).m_turbulence; }, 0},
  };
  for (const Case& c : cases) {
    // Several rows share a class and a field, so the refused text is added to tell them apart in a
    // failure.
    const std::string what = std::string(c.className) + " " + std::to_string(c.field) + " " + c.refused;
    auto texture = Make(c.className);
    // The collected texts carry over from one row to the next, and the checks below expect exactly
    // one or none.
    m_messages.Clear();
    if (*c.refused) {
      // This answer presses OK with the bad value. The refusal keeps the dialog open, so the same
      // EditProperties call goes on to the next queued answer.
      m_modal.Then([&](KModalRun& run) {
        run.SetItemText(c.field, c.refused);
        return int(IDOK);
      });
    }
    // Counts runs of the second answer. If OK had closed the dialog on the refused value, that
    // answer would not have been reached and the count would stay 0.
    int asked = 0;
    m_modal.Then([&](KModalRun& run) {
      ++asked;
      run.SetItemText(c.field, c.accepted);
      return int(IDOK);
    });
    texture->EditProperties();
    EXPECT_EQ(asked, 1) << what;
    if (*c.refused) {
      // An assertion rather than an expectation, because the next line indexes element 0.
      ASSERT_EQ(m_messages.Texts().size(), 1u) << what;
      EXPECT_EQ(m_messages.Texts()[0], CString(c.message)) << what;
    } else {
      EXPECT_TRUE(m_messages.Texts().empty()) << what;
    }
    // Checks the texture itself after the accepted entry. The comparison is exact: "0.01" has to
    // arrive as the same double as the literal 0.01.
    EXPECT_EQ(c.value(*texture), c.expected) << what;
  }
  // An entry that is not a number.
  auto wood2 = Make("KWoodTexture");
  m_messages.Clear();
  m_modal.Then([](KModalRun& run) {
    // Text that cannot be read as a number gets its own message, without the limits of the field.
    run.SetItemText(IDC_TEX_RING_SIZE, "wide");
    return int(IDOK);
  });
  // The refused entry leaves the dialog open, so a second answer is needed to close it. Cancelling
  // adds no message, hence the single text expected below.
  m_modal.ThenButton(IDCANCEL);
  wood2->EditProperties();
  EXPECT_EQ(m_messages.Texts(), (std::vector<CString>{"Please enter a number."}));
}

TEST_F(TextureDialogsTest, MappingAreaAndTypeRadiosGiveTheirCodesInButtonOrder) {
  struct Case {
    const char* className;
    UINT radio;
    int code;
  };
  // The expected code is the button's position in its group, counted from 0: sphere 0, cylinder 1,
  // plane 2. The colour range areas run from 0 to 3 in the same way.
  const Case cases[] = {
      {"KCheckTexture", IDC_MAP_SPHERE, 0},        {"KCheckTexture", IDC_MAP_CYLINDER, 1},
      {"KCheckTexture", IDC_MAP_PLANE, 2},         {"KBitmapTexture", IDC_MAP_CYLINDER, 1},
      {"KRollingBumpsTexture", IDC_MAP_SPHERE, 0}, {"KRadialWaveTexture", IDC_MAP_CYLINDER, 1},
      {"KColorRangeTexture", IDC_AREA_XY_PLANES, 0}, {"KColorRangeTexture", IDC_AREA_CYLINDERS, 1},
      {"KColorRangeTexture", IDC_AREA_SPHERES, 2}, {"KColorRangeTexture", IDC_AREA_RADIAL_PLANES, 3},
      {"KRoughnessTexture", IDC_ROUGH_TURBULENCE, 1},
  };
  for (const Case& c : cases) {
    auto texture = Make(c.className);
    m_modal.Then([&](KModalRun& run) {
      // The click has to succeed; otherwise a row expecting 0 could pass on a default value
      // without its button ever being found.
      EXPECT_TRUE(run.ClickItem(c.radio));
      return int(IDOK);
    });
    texture->EditProperties();
    // Starts at a value no row expects, so a class without a matching cast below fails instead of
    // passing by chance.
    int code = -1;
    // The casts pick out the member that holds the code for the texture's actual class. A cast to
    // another class gives null and leaves code alone.
    if (auto* t = dynamic_cast<KCheckTexture*>(texture.get())) code = t->m_mapping;
    if (auto* t = dynamic_cast<KBitmapTexture*>(texture.get())) code = t->m_mapping;
    if (auto* t = dynamic_cast<KRollingBumpsTexture*>(texture.get())) code = t->m_mapping;
    if (auto* t = dynamic_cast<KRadialWaveTexture*>(texture.get())) code = t->m_mapping;
    if (auto* t = dynamic_cast<KColorRangeTexture*>(texture.get())) code = t->m_area;
    if (auto* t = dynamic_cast<KRoughnessTexture*>(texture.get())) code = t->m_type;
    EXPECT_EQ(code, c.code) << c.className << " " << c.radio;
  }
  // A texture opened on the plane mapping shows it checked.
  KCheckTexture plane;
  // Covers the opposite direction, from the stored code to the buttons. The field is set directly,
  // so the check does not depend on an earlier dialog.
  plane.m_mapping = 2;
  m_modal.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetItemCheck(IDC_MAP_PLANE), 1);
    // Sphere is the button for code 0, so this also shows that the stored mapping replaces that
    // choice instead of being checked beside it.
    EXPECT_EQ(run.GetItemCheck(IDC_MAP_SPHERE), 0);
    return int(IDCANCEL);
  });
  plane.EditProperties();
}

TEST_F(TextureDialogsTest, CheckerboardValuesReachTheTextureAndTheMaterialFile) {
  // Held as a plain pointer rather than through Make() because the texture is handed to the
  // document. The test keeps editing it through this pointer, so doc has to stay in scope.
  auto* check = static_cast<KCheckTexture*>(CreateTextureByName("KCheckTexture"));
  CMaterialDoc doc;
  doc.AddTexture(check);
  m_modal.Then([](KModalRun& run) {
    run.SetItemText(IDC_TEX_HORIZONTAL_REPS, "12");
    run.SetItemText(IDC_TEX_VERTICAL_REPS, "3");
    run.SetItemText(IDC_TEX_TWIST, "45.5");
    run.ClickItem(IDC_MAP_CYLINDER);
    run.SetItemCheck(IDC_TEX_COLOR_FLAG, 0);
    run.SetItemCheck(IDC_TEX_FILTER_FLAG, 1);
    run.SetItemCheck(IDC_TEX_REFLECT_FLAG, 1);
    // Each click opens "Select Color" and returns once it is closed. The two picks queued below
    // are therefore used in click order, first colour and then second.
    run.ClickItem(IDC_TEX_FIRST_COLOR);
    run.ClickItem(IDC_TEX_SECOND_COLOR);
    return int(IDOK);
  });
  m_modal.Then(PickColour("10", "20", "30"));
  m_modal.Then(PickColour("1", "2", "3", IDCANCEL));  // the second colour stays white
  check->EditProperties();
  EXPECT_EQ(check->m_horizontalRepetitions, 12);
  EXPECT_EQ(check->m_verticalRepetitions, 3);
  EXPECT_EQ(check->m_twist, 45.5);
  EXPECT_EQ(check->m_mapping, 1);
  EXPECT_EQ(check->m_colorFlag, 0);
  EXPECT_EQ(check->m_filterFlag, 1);
  EXPECT_EQ(check->m_reflectFlag, 1);
  ExpectColour(check->m_color1, 10, 20, 30, "first colour");
  ExpectColour(check->m_color2, 255, 255, 255, "second colour");

  TempDir dir;
  const std::string path = dir / "checks.mat";
  // Asserted, since the read-back below means nothing without a saved file.
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  // A separate document, so the values checked below can only have come from the file and not from
  // the texture still in memory.
  CMaterialDoc back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  // Guards the GetHead() call on the next line, which needs a list that is not empty.
  ASSERT_EQ(back.GetTextures().GetCount(), 1);
  // The cast also checks that the file brought back the right class. The pointer refers to an
  // entry of back's list, so back has to outlive its use.
  auto* read = dynamic_cast<KCheckTexture*>(back.GetTextures().GetHead());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_horizontalRepetitions, 12);
  EXPECT_EQ(read->m_verticalRepetitions, 3);
  EXPECT_EQ(read->m_twist, 45.5);
  EXPECT_EQ(read->m_mapping, 1);
  EXPECT_EQ(read->m_filterFlag, 1);
  ExpectColour(read->m_color1, 10, 20, 30, "first colour read back");

  // The dialog opens on what the file gave.
  m_modal.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetItemText(IDC_TEX_HORIZONTAL_REPS), CString("12"));
    // The twist has now gone from text to number, to the file, back to a number and to text again,
    // and still reads 45.5.
    EXPECT_EQ(run.GetItemText(IDC_TEX_TWIST), CString("45.5"));
    EXPECT_EQ(run.GetItemCheck(IDC_MAP_CYLINDER), 1);
    EXPECT_EQ(run.GetItemCheck(IDC_TEX_REFLECT_FLAG), 1);
    return int(IDCANCEL);
  });
  read->EditProperties();
}

TEST_F(TextureDialogsTest, ColoursChangeOnlyWhenTheTextureDialogIsConfirmed) {
  KWoodTexture wood;
  // The texture dialog's answer is queued first although the colour is picked before it ends: the
  // click inside it opens "Select Color", which takes the answer queued after it.
  m_modal.Then([](KModalRun& run) {
    run.ClickItem(IDC_TEX_BASE_COLOR);
    return int(IDCANCEL);
  });
  // This pick is confirmed with OK, so only the Cancel of the outer dialog can keep the blue out
  // of the texture.
  m_modal.Then(PickColour("0", "0", "255"));
  wood.EditProperties();
  ExpectColour(wood.m_baseColor, 255, 128, 64, "cancelled wood");

  m_modal.Then([](KModalRun& run) {
    run.ClickItem(IDC_TEX_GRAIN_COLOR);
    return int(IDOK);
  });
  m_modal.Then(PickColour("7", "8", "9"));
  wood.EditProperties();
  ExpectColour(wood.m_grainColor, 7, 8, 9, "grain");
  // The base colour is still 255, 128, 64, so the pick from the cancelled dialog was not held over
  // and applied by this later OK.
  ExpectColour(wood.m_baseColor, 255, 128, 64, "base");

  KGraniteTexture granite;
  m_modal.Then([](KModalRun& run) {
    run.ClickItem(IDC_TEX_GRANITE_COLOR);
    return int(IDOK);
  });
  m_modal.Then(PickColour("100", "110", "120"));
  granite.EditProperties();
  ExpectColour(granite.m_color, 100, 110, 120, "granite");
}

TEST_F(TextureDialogsTest, ColourMapIsEditedInItsButtonAndTakenOnlyWhenBothDialogsConfirm) {
  // In "Color Map": segment 0 made Solid with a colour picked for it.
  auto editMap = [](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_COLOR_MAP));
    EXPECT_EQ(run.GetCaption(), CString("Color Map"));
    run.ClickItem(IDC_COLORMAP_COLOR);
    return int(IDOK);
  };
  // Kept in a variable because the same pick is queued three times for each texture.
  auto solidRed = PickColour("200", "0", "0");
  for (const char* className : {"KMarbleTexture", "KCloudsTexture", "KWoodRangeTexture", "KColorRangeTexture"}) {
    auto texture = Make(className);
    // The return type is spelled out so that the texture's own map is returned by reference; a
    // deduced type would copy it. Each call looks at the texture again, so it shows the state
    // after the latest edit.
    auto mapOf = [&]() -> const ColorMap& {
      if (auto* t = dynamic_cast<KMarbleTexture*>(texture.get())) return t->m_colorMap;
      if (auto* t = dynamic_cast<KCloudsTexture*>(texture.get())) return t->m_colorMap;
      if (auto* t = dynamic_cast<KWoodRangeTexture*>(texture.get())) return t->m_colorMap;
      // The three casts above have covered the other classes in the loop, so what remains is the
      // colour range texture.
      return static_cast<KColorRangeTexture*>(texture.get())->m_colorMap;
    };
    // Edited and confirmed in "Color Map", then the texture dialog cancelled.
    m_modal.Then([](KModalRun& run) {
      run.ClickItem(IDC_TEX_COLOR_MAP);
      return int(IDCANCEL);
    });
    // Three answers are now queued for three nested dialogs: the texture dialog, "Color Map"
    // opened by its button, and "Select Color" opened from within that.
    m_modal.Then(editMap);
    m_modal.Then(solidRed);
    texture->EditProperties();
    // The edit was confirmed in the two inner dialogs, so an empty segment here shows that the map
    // dialog does not write straight into the texture.
    EXPECT_EQ(mapOf().GetSegment(0).GetType(), ColorMapSegment::Empty) << className;
    ExpectColour(mapOf().GetSegmentColor(0), 0, 0, 0, className);

    // "Color Map" cancelled, the texture dialog confirmed: the map is unchanged.
    m_modal.Then([](KModalRun& run) {
      run.ClickItem(IDC_TEX_COLOR_MAP);
      return int(IDOK);
    });
    m_modal.Then([](KModalRun& run) {
      run.ClickItem(IDC_COLORMAP_COLOR);
      // Drops the picked colour at the middle level. The OK of the texture dialog then has no
      // changed map to take over.
      return int(IDCANCEL);
    });
    m_modal.Then(solidRed);
    texture->EditProperties();
    EXPECT_EQ(mapOf().GetSegment(0).GetType(), ColorMapSegment::Empty) << className;

    // Both confirmed: picking a colour sets the current segment (0) with the radio's type.
    m_modal.Then([](KModalRun& run) {
      run.ClickItem(IDC_TEX_COLOR_MAP);
      return int(IDOK);
    });
    m_modal.Then([](KModalRun& run) {
      // The type is chosen before the colour because the pick applies the type that is selected at
      // that moment. The result below is therefore Linear.
      run.ClickItem(IDC_SEGMENT_LINEAR);
      run.ClickItem(IDC_COLORMAP_COLOR);
      return int(IDOK);
    });
    m_modal.Then(solidRed);
    texture->EditProperties();
    EXPECT_EQ(mapOf().GetSegment(0).GetType(), ColorMapSegment::Linear) << className;
    ExpectColour(mapOf().GetSegmentColor(0), 200, 0, 0, className);
    // Only the current segment may change, so the segments from 1 up to the last must still be
    // empty.
    for (int i = 1; i < ColorMap::kSegments; ++i) EXPECT_EQ(mapOf().GetSegment(i).GetType(), ColorMapSegment::Empty);
  }
}

TEST_F(TextureDialogsTest, BrowseStoresThePickedPictureRelativeAndUpperCased) {
  KBitmapTexture bitmap;
  const CString store = GetObjectStoreFolder();
  struct Case {
    CString picked;
    CString stored;
  };
  // A picture inside the object store loses the store prefix, so store + "Woods/oak.jpg" becomes
  // "WOODS/OAK.JPG". One outside it keeps its whole path. Both are upper-cased.
  const Case cases[] = {
      {store + "Woods/oak.jpg", "WOODS/OAK.JPG"},
      {"/tmp/elsewhere/Pic.Tga", "/TMP/ELSEWHERE/PIC.TGA"},
  };
  // The same bitmap serves both rows, so the second file dialog starts from the name stored by the
  // first.
  for (const Case& c : cases) {
    m_modal.Then([&](KModalRun& run) {
      run.SetItemText(IDC_TEX_VERTICAL_REPS, "4");
      // The file dialog runs inside this click and takes the answer queued below. By the time the
      // click returns the name has been chosen, so the image field can be checked at once.
      EXPECT_TRUE(run.ClickItem(IDC_TEX_BROWSE));
      // Loading the controls again shows the new name; a value typed before Browse is kept.
      EXPECT_EQ(run.GetItemText(IDC_TEX_IMAGE_FILE), c.stored);
      EXPECT_EQ(run.GetItemText(IDC_TEX_VERTICAL_REPS), CString("4"));
      return int(IDOK);
    });
    // Answers the file dialog. It is queued after the texture dialog's answer because it opens
    // while that answer is still running.
    m_modal.Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetKind(), KModalRun::kFileDialog);
      EXPECT_EQ(run.GetItemStrings(AFX_IDC_FILTER),
                (std::vector<CString>{"Image Files (*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif)"}));
      // It starts on the full path of the current name.
      EXPECT_EQ(run.GetItemText(AFX_IDC_FILENAME), bitmap.m_imageFileName.GetFullPath());
      run.SetItemText(AFX_IDC_FILENAME, c.picked);
      return int(IDOK);
    });
    bitmap.EditProperties();
    EXPECT_EQ(bitmap.m_imageFileName.GetName(), c.stored);
    EXPECT_EQ(bitmap.m_verticalRepetitions, 4);
  }
  // Cancelling the file dialog keeps the name.
  m_modal.Then([](KModalRun& run) {
    run.ClickItem(IDC_TEX_BROWSE);
    return int(IDOK);
  });
  // Goes to the file dialog, the second one to open. The texture dialog itself is confirmed, so
  // only the cancelled pick keeps the name unchanged.
  m_modal.ThenButton(IDCANCEL);
  bitmap.EditProperties();
  EXPECT_EQ(bitmap.m_imageFileName.GetName(), CString("/TMP/ELSEWHERE/PIC.TGA"));

  // Where the file dialog starts.
  EXPECT_EQ(BrowseStartFolder(""), store);
  // The start folder is the path without its file name and without the separator before it. The
  // store folder ends in a separator, so one character is cut from it for the comparison.
  EXPECT_EQ(BrowseStartFolder(store + "PLAIN.JPG"), store.Left(store.GetLength() - 1));
  // A path with a drive letter and backslashes is split in the same way, at its last backslash.
  EXPECT_EQ(BrowseStartFolder("C:\\PICS\\A.BMP"), CString("C:\\PICS"));
}
