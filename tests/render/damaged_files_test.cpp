// Every file the program reads, cut at every length and with single bytes overwritten, opened through its real entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appearance/bitmap_texture.h"
#include "appearance/environment.h"
#include "appearance/material.h"
#include "appearance/textures_bump.h"
#include "appearance/textures_color.h"
#include "filter_test_util.h"
#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "render/filter.h"
#include "render/render_doc.h"
#include "render/render_stats.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/point.h"
#include "scene/workspace.h"
#include "tests/scene/workspace_test_util.h"

using render_test::ReadAll;
using render_test::WriteAll;
using workspace_test::DataFolder;

namespace {

using Bytes = std::string;

// Byte positions tried per file: every one for small files, evenly spread for larger ones
// (fewer for the workspace, whose every open reads its form files too).
constexpr std::size_t kMaxPositions = 1500;
constexpr std::size_t kWorkspacePositions = 600;
constexpr BYTE kOverwrites[] = {0x00, 0xFF, 0x7F, 0x80};

// Stops a loop once a case has failed, so one fault does not print thousands of lines.
bool Failed() { return ::testing::Test::HasFailure(); }

// Calls f(what, bytes) for every cut of the file and every overwritten byte.
void ForEachDamage(const Bytes& good, const std::function<void(const std::string&, const Bytes&)>& f,
                   std::size_t maxPositions = kMaxPositions) {
  const std::size_t stride = std::max<std::size_t>(1, good.size() / maxPositions);
  for (std::size_t cut = 0; cut < good.size() && !Failed(); cut += stride) f("cut at " + std::to_string(cut), good.substr(0, cut));
  for (std::size_t at = 0; at < good.size() && !Failed(); at += stride) {
    for (BYTE value : kOverwrites) {
      if (BYTE(good[at]) == value) continue;
      Bytes bad = good;
      bad[at] = char(value);
      f("byte " + std::to_string(at) + " = " + std::to_string(value), bad);
    }
  }
}

bool IsArchiveMessage(const CString& text) { return text == "Unexpected file format."; }

bool StartsWith(const CString& text, const char* prefix) {
  return std::string(static_cast<const char*>(text)).rfind(prefix, 0) == 0;
}

// Opens the document; a refused file gives only allowed messages and leaves the document as
// emptyCheck wants it; an accepted one saves again and that copy opens without a message.
template <class Doc>
void CheckOpen(ScopedMessageBoxAnswerer& answerer, const std::string& path, const std::string& resave,
               const std::string& what, const std::function<bool(const CString&)>& allowed,
               const std::function<void(Doc&)>& emptyCheck) {
  answerer.Clear();
  auto doc = std::make_unique<Doc>();
  BOOL opened = FALSE;
  try {
    opened = doc->OnOpenDocument(path.c_str());
  } catch (...) {
    ADD_FAILURE() << what << ": an exception escaped the open";
    return;
  }
  for (const CString& text : answerer.Texts()) EXPECT_TRUE(allowed(text)) << what << ": \"" << text << "\"";
  if (!opened) {
    EXPECT_FALSE(answerer.Texts().empty()) << what << ": refused without a message";
    emptyCheck(*doc);
    return;
  }
  answerer.Clear();
  const BOOL saved = doc->OnSaveDocument(resave.c_str());
  const std::vector<CString> texts = answerer.Texts();
  // A NUL put into a stored file name (a form file's) names no file that can be written: the
  // save is refused with the file error, and the copy on disk stays as it was.
  if (!saved && (what.ends_with(" = 0") || what.ends_with(" (a NUL)")) && texts.size() == 1 &&
      StartsWith(texts[0], "An unexpected error occurred while writing "))
    return;
  EXPECT_TRUE(saved && texts.empty()) << what << ": saving again failed or showed \""
                                      << (texts.empty() ? CString() : texts[0]) << "\"";
  if (!saved) return;
  doc.reset();
  Doc again;
  EXPECT_TRUE(again.OnOpenDocument(resave.c_str())) << what << ": the copy saved again does not open";
}

// ---- Workspace ----

struct WorkspaceFiles {
  Bytes workspace, box, master;
};

// A workspace of a form of generated primitives with a material on a layer, a master with a
// clone listed before it, a camera seen by the camera view and a light.
WorkspaceFiles MakeWorkspace(DataFolder& folder) {
  CPrismalDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  doc.m_name = "Harbour";
  doc.m_description = "Boats";
  doc.m_renderLink.m_fileName.SetName("FAST.RDR");
  doc.m_environmentLink.m_fileName.SetName("NIGHT.ENV");

  auto* box = new KObject;
  box->SetName("Buoy");
  box->SetFileName("BOX.FRM");
  box->SetPosition(CVector(100, 0, 0));
  box->AddSphere(20, 6, 4);
  box->AddCone(10, 30, 5, TRUE);
  static_cast<KLayer*>(box->GetLayers().GetHead())->GetMaterialLink().m_fileName.SetName("GOLD.MAT");
  box->UpdateWorld();

  auto* master = new KObject;
  master->SetName("Mast");
  master->SetFileName("MASTER.FRM");
  master->AddCylinder(5, 8, 40, 6, TRUE, FALSE);
  master->AddDisk(12, 5, TRUE);
  master->UpdateWorld();

  auto* clone = new KObject;
  clone->SetName("Mast copy");
  clone->SetFileName("NOFILE.FRM");
  clone->SetPosition(CVector(-40, 0, 10));
  clone->SetMaster(master);
  master->AddClone();
  clone->RefreshFromMaster();

  auto* camera = new KCamera;
  camera->SetName("Cam1");
  camera->PlaceAt(CVector(300, 20, 40), 120.0);
  auto* light = new KLight;
  light->SetName("Lht1");
  light->SetColor(KColor(255, 128, 0));
  light->SetPosition(CVector(0, 0, 200));
  for (KRoot* root : std::initializer_list<KRoot*>{clone, box, master, camera, light}) doc.m_objects.AddTail(root);
  doc.GetViewRecord(3).GetProjection().SetCamera(camera);

  EXPECT_TRUE(doc.OnSaveDocument("HARBOUR.WSP"));
  return {ReadAll(folder / "HARBOUR.WSP"), ReadAll(folder / "BOX.FRM"), ReadAll(folder / "MASTER.FRM")};
}

void ExpectEmptyWorkspace(CPrismalDoc& doc) {
  EXPECT_TRUE(doc.m_objects.IsEmpty());
  EXPECT_EQ(doc.GetViewCount(), 0);
}

bool WorkspaceMessage(const CString& text) {
  return IsArchiveMessage(text) || StartsWith(text, "Unable to load the external form object ");
}

TEST(DamagedFiles, Workspace) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  const WorkspaceFiles good = MakeWorkspace(folder);
  ASSERT_FALSE(good.workspace.empty());
  ForEachDamage(good.workspace, [&](const std::string& what, const Bytes& bytes) {
    WriteAll(folder / "BAD.WSP", bytes);
    CheckOpen<CPrismalDoc>(answerer, "BAD.WSP", "RESAVE.WSP", what, WorkspaceMessage, ExpectEmptyWorkspace);
    // Saving again rewrites the form files: the next case starts from the good ones.
    WriteAll(folder / "BOX.FRM", good.box);
    WriteAll(folder / "MASTER.FRM", good.master);
  }, kWorkspacePositions);
}

// A damaged form file does not stop the workspace: the form says so and stays empty, and
// every other root opens as saved.
TEST(DamagedFiles, FormFileOfAWorkspace) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  const WorkspaceFiles good = MakeWorkspace(folder);
  for (const char* name : {"BOX.FRM", "MASTER.FRM"}) {
    const Bytes& original = std::string(name) == "BOX.FRM" ? good.box : good.master;
    ForEachDamage(original, [&](const std::string& what, const Bytes& bytes) {
      WriteAll(folder / name, bytes);
      answerer.Clear();
      CPrismalDoc doc;
      BOOL opened = FALSE;
      try {
        opened = doc.OnOpenDocument("HARBOUR.WSP");
      } catch (...) {
        ADD_FAILURE() << name << " " << what << ": an exception escaped the open";
        return;
      }
      ASSERT_TRUE(opened) << name << " " << what;
      EXPECT_EQ(doc.m_objects.GetCount(), 5) << name << " " << what;
      const std::vector<CString> texts = answerer.Texts();
      // Once for each form reading the file: the master and its clone read the same one.
      ASSERT_LE(texts.size(), std::string(name) == "BOX.FRM" ? 1u : 2u) << name << " " << what;
      for (const CString& text : texts)
        EXPECT_EQ(text, "Unable to load the external form object " + CString((folder / name).c_str()) + ".")
            << name << " " << what;
      if (!texts.empty()) {
        // The form whose file it is (and a clone of it) stays empty.
        for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;) {
          auto* form = dynamic_cast<KObject*>(CObList::GetNext(pos));
          if (!form) continue;
          const KObject* owner = form->GetMaster() ? form->GetMaster() : form;
          if (owner->GetFileName() == name) {
            EXPECT_TRUE(form->GetPoints().IsEmpty()) << name << " " << what;
            EXPECT_TRUE(form->GetLayers().IsEmpty()) << name << " " << what;
          }
        }
      }
    }, kWorkspacePositions);
    WriteAll(folder / name, original);
  }
}

// Object references anywhere: a word of the file replaced by a back-reference to an index the
// stream has given, by the tag of a class already seen, or by a null reference. Such a file
// names objects twice or in the wrong place; each object must still have one owner.
constexpr unsigned kReferenceWords[] = {0x0000, 0x0002, 0x0004, 0x0006, 0x0007, 0x0009, 0x000C,
                                        0x8001, 0x8003, 0x8005, 0x8008};

void ForEachReference(const Bytes& good, std::size_t positions,
                      const std::function<void(const std::string&, const Bytes&)>& f) {
  const std::size_t stride = std::max<std::size_t>(1, good.size() / positions);
  for (std::size_t at = 0; at + 1 < good.size() && !Failed(); at += stride) {
    for (unsigned word : kReferenceWords) {
      Bytes bad = good;
      bad[at] = char(word & 0xFF);
      bad[at + 1] = char(word >> 8);
      if (bad == good) continue;
      const bool nul = (bad[at] == '\0' && good[at] != '\0') || (bad[at + 1] == '\0' && good[at + 1] != '\0');
      f("word " + std::to_string(at) + " = " + std::to_string(word) + (nul ? " (a NUL)" : ""), bad);
    }
  }
}

TEST(DamagedFiles, ReferencesNamingOtherObjects) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  const WorkspaceFiles good = MakeWorkspace(folder);
  // A form file on its own: refused with its message and left empty, or read whole, in which
  // case it writes and reads back as what was read.
  ForEachReference(good.box, 200, [&](const std::string& what, const Bytes& bytes) {
    WriteAll(folder / "REF.FRM", bytes);
    answerer.Clear();
    KObject form;
    if (!form.ReadFormFile("REF.FRM")) {
      EXPECT_EQ(answerer.Texts().size(), 1u) << what;
      EXPECT_TRUE(form.GetPoints().IsEmpty() && form.GetLayers().IsEmpty()) << what;
      return;
    }
    EXPECT_TRUE(answerer.Texts().empty()) << what;
    form.WriteFormFile("AGAIN.FRM");
    KObject again;
    ASSERT_TRUE(again.ReadFormFile("AGAIN.FRM")) << what;
    EXPECT_EQ(again.GetPoints().GetCount(), form.GetPoints().GetCount()) << what;
    EXPECT_EQ(again.GetLayers().GetCount(), form.GetLayers().GetCount()) << what;
  });
  // The workspace itself (views' cameras, roots, masters inside clones).
  ForEachReference(good.workspace, 60, [&](const std::string& what, const Bytes& bytes) {
    WriteAll(folder / "BAD.WSP", bytes);
    CheckOpen<CPrismalDoc>(answerer, "BAD.WSP", "RESAVE.WSP", what, WorkspaceMessage, ExpectEmptyWorkspace);
    WriteAll(folder / "BOX.FRM", good.box);
    WriteAll(folder / "MASTER.FRM", good.master);
  });
}

// Saving a workspace whose form file could not be read keeps that file as it was while the
// form stays empty, so the user can still recover it; geometry given since replaces it.
TEST(DamagedFiles, UnreadFormFileIsKeptBySavingTheWorkspace) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  const WorkspaceFiles good = MakeWorkspace(folder);
  const Bytes damaged = good.box.substr(0, good.box.size() / 2);
  WriteAll(folder / "BOX.FRM", damaged);
  KObject* box = nullptr;
  CPrismalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument("HARBOUR.WSP"));
  for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;) {
    auto* form = dynamic_cast<KObject*>(CObList::GetNext(pos));
    if (form && form->GetFileName() == "BOX.FRM") box = form;
  }
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->GetPoints().IsEmpty());
  ASSERT_TRUE(doc.OnSaveDocument("HARBOUR.WSP"));
  EXPECT_EQ(ReadAll(folder / "BOX.FRM"), damaged) << "the unread file is not replaced by an empty form";
  EXPECT_EQ(ReadAll(folder / "MASTER.FRM"), good.master) << "readable form files are written as usual";

  box->GetPoints().AddTail(new KPoint(CVector(1, 2, 3)));
  ASSERT_TRUE(doc.OnSaveDocument("HARBOUR.WSP"));
  EXPECT_NE(ReadAll(folder / "BOX.FRM"), damaged) << "new geometry is saved";
  CPrismalDoc back;
  ASSERT_TRUE(back.OnOpenDocument("HARBOUR.WSP"));
}

// ---- Material ----

ColorMap SampleColorMap(int shift) {
  ColorMap map;
  map.SetSegment(0, ColorMapSegment::Solid, KColor(10 + shift, 20, 30));
  map.SetSegment(7, ColorMapSegment::Linear, KColor(200, 100 + shift, 50));
  map.SetSegment(20, ColorMapSegment::Linear, KColor(255, 255, 255 - shift));
  return map;
}

Bytes MakeMaterial(const std::string& path) {
  CMaterialDoc doc;
  doc.m_name = "Gold";
  doc.m_previewBackground = CMaterialDoc::kPreviewGradient;
  doc.m_hardness = 35.0;
  doc.m_indexOfRefraction = 1.4;
  doc.m_phong = 0;
  doc.m_color = KColor(230, 180, 40);
  doc.m_specularColor = KColor(255, 255, 200);
  doc.m_reflectColor = KColor(40, 40, 40);
  doc.m_filterColor = KColor(5, 5, 5);
  auto* wood = new KWoodTexture;
  wood->m_ringSize = 0.35;
  doc.AddTexture(wood);
  auto* check = new KCheckTexture;
  check->m_twist = 12.5;
  check->m_filterFlag = 1;
  doc.AddTexture(check);
  auto* marble = new KMarbleTexture;
  marble->m_colorMap = SampleColorMap(0);
  doc.AddTexture(marble);
  auto* clouds = new KCloudsTexture;
  clouds->m_colorMap = SampleColorMap(1);
  doc.AddTexture(clouds);
  doc.AddTexture(new KGraniteTexture);
  auto* woodRange = new KWoodRangeTexture;
  woodRange->m_colorMap = SampleColorMap(2);
  doc.AddTexture(woodRange);
  auto* range = new KColorRangeTexture;
  range->m_colorMap = SampleColorMap(3);
  range->m_area = KColorRangeTexture::kSpheresAtOrigin;
  doc.AddTexture(range);
  auto* bumps = new KRollingBumpsTexture;
  bumps->m_waveLength = 0.5;
  doc.AddTexture(bumps);
  doc.AddTexture(new KRadialWaveTexture);
  auto* rough = new KRoughnessTexture;
  rough->m_type = KRoughnessTexture::kUseTurbulence;
  doc.AddTexture(rough);
  auto* bitmap = new KBitmapTexture;
  bitmap->m_imageFileName.SetName("SKY.JPG");
  bitmap->m_normalFlag = 1;
  doc.AddTexture(bitmap);
  EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
  return ReadAll(path);
}

TEST(DamagedFiles, Material) {
  render_test::TempDir dir;
  ScopedMessageBoxAnswerer answerer(IDOK);
  const Bytes good = MakeMaterial(dir / "gold.mat");
  ASSERT_GT(good.size(), 11 * 4u);
  ForEachDamage(good, [&](const std::string& what, const Bytes& bytes) {
    WriteAll(dir / "bad.mat", bytes);
    CheckOpen<CMaterialDoc>(answerer, dir / "bad.mat", dir / "resave.mat", what, IsArchiveMessage,
                            [&](CMaterialDoc& doc) { EXPECT_TRUE(doc.GetTextures().IsEmpty()) << what; });
  });
}

// ---- Render settings and environment ----

TEST(DamagedFiles, RenderSettings) {
  render_test::TempDir dir;
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    CRenderDoc doc;
    doc.SetWidth(640);
    doc.SetHeight(480);
    doc.SetDepthLimit(7);
    doc.SetPixelRatio(1.25);
    doc.SetOctreeLimit(9);
    doc.SetJpegQuality(95);
    doc.SetShowWhenDone(0);
    doc.SetName("HARBOUR");
    doc.SetSupersampling(CRenderDoc::kSupersampleHigh);
    ASSERT_TRUE(doc.OnSaveDocument((dir / "fast.rdr").c_str()));
  }
  const Bytes good = ReadAll(dir / "fast.rdr");
  ForEachDamage(good, [&](const std::string& what, const Bytes& bytes) {
    WriteAll(dir / "bad.rdr", bytes);
    CheckOpen<CRenderDoc>(answerer, dir / "bad.rdr", dir / "resave.rdr", what, IsArchiveMessage, [](CRenderDoc&) {});
  });
}

TEST(DamagedFiles, Environment) {
  render_test::TempDir dir;
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    CEnvironment env;
    env.m_positivePoleColor = KColor(0, 0, 128);
    env.m_horizonColor = KColor(200, 200, 255);
    env.m_negativePoleColor = KColor(20, 10, 0);
    env.m_fogColor = KColor(128, 128, 128);
    env.m_ambientColor = KColor(30, 30, 30);
    env.m_shadows = 1;
    env.m_poles = 1;
    env.m_fogPerUnit = 0.5;
    env.m_stars = 2.5;
    env.m_poleTension = 3.0;
    env.m_shellSize = 12000.0;
    env.m_name = "Night";
    ASSERT_TRUE(env.OnSaveDocument((dir / "night.env").c_str()));
  }
  const Bytes good = ReadAll(dir / "night.env");
  ForEachDamage(good, [&](const std::string& what, const Bytes& bytes) {
    WriteAll(dir / "bad.env", bytes);
    CheckOpen<CEnvironment>(answerer, dir / "bad.env", dir / "resave.env", what, IsArchiveMessage,
                            [](CEnvironment&) {});
  });
}

// ---- Statistics and the raw render file ----

TEST(DamagedFiles, RenderStatistics) {
  render_test::TempDir dir;
  KRenderStats saved;
  saved.primaryRays = 19200;
  saved.reflectedRays = 345;
  saved.shadowRays = 777;
  saved.octreeSize = 72;
  saved.start = CTime(1700000000);
  saved.end = CTime(1700003725);
  saved.name = "HARBOUR";
  saved.Save((dir / "RENSTAT.PSL").c_str());
  const Bytes good = ReadAll(dir / "RENSTAT.PSL");
  ASSERT_FALSE(good.empty());
  ForEachDamage(good, [&](const std::string& what, const Bytes& bytes) {
    WriteAll(dir / "bad.psl", bytes);
    KRenderStats stats;
    stats.name = "before";
    stats.octreeHits = 5;
    try {
      stats.Load((dir / "bad.psl").c_str());
    } catch (const CArchiveException&) {
      EXPECT_EQ(stats.name, "before") << what << ": a refused file changed the record";
      EXPECT_EQ(stats.octreeHits, 5u) << what;
    } catch (const CFileException&) {
      EXPECT_EQ(stats.name, "before") << what;
    } catch (...) {
      ADD_FAILURE() << what << ": an unexpected exception";
    }
  });
}

TEST(DamagedFiles, RawRenderFile) {
  render_test::TempDir dir;
  for (int factor : {2, 3, 5}) {
    const render_test::Picture picture = render_test::MakePicture(4 * factor + 1, 3 * factor, [](int x, int y) {
      return render_test::Rgb{std::uint8_t(x * 17), std::uint8_t(y * 29), std::uint8_t(x ^ y)};
    });
    const Bytes good = render_test::RawFileBytes(picture, factor);
    ForEachDamage(good, [&](const std::string& what, const Bytes& bytes) {
      const std::string raw = dir / "RAW.TMP";
      const std::string filtered = dir / "OUT.RAW";
      WriteAll(raw, bytes);
      try {
        FilterRenderFile(raw.c_str(), filtered.c_str());
        EXPECT_FALSE(std::filesystem::exists(raw)) << factor << " " << what;
        EXPECT_TRUE(std::filesystem::exists(filtered)) << factor << " " << what;
      } catch (const CArchiveException&) {
        EXPECT_EQ(ReadAll(raw), bytes) << factor << " " << what << ": the refused raw file changed";
      } catch (const CFileException&) {
      } catch (...) {
        ADD_FAILURE() << factor << " " << what << ": an unexpected exception";
      }
      std::filesystem::remove(raw);
      std::filesystem::remove(filtered);
    });
  }
}

// Hostile headers: sizes that would make the filter loop or allocate without end.
TEST(DamagedFiles, RawRenderFileHeadersOutOfReach) {
  render_test::TempDir dir;
  struct Case {
    std::int32_t width, height, factor;
  };
  const Case cases[] = {{1, 0x7FFFFFFF, 5},         {0x7FFFFFFF, 0x7FFFFFFF, 3}, {0x7FFFFFFF, 2, 2},
                        {4, 0x7FFFFFFF, 2},         {4, 4, 0x7FFFFFFF},          {4, 4, -2},
                        {4, 4, 0},                  {-4, 4, 2},                  {4, -4, 3}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Bytes bytes;
    render_test::PutInt32(bytes, cases[i].width);
    render_test::PutInt32(bytes, cases[i].height);
    render_test::PutInt32(bytes, cases[i].factor);
    bytes += Bytes(30, '\x40');
    const std::string raw = dir / "RAW.TMP";
    WriteAll(raw, bytes);
    EXPECT_THROW(FilterRenderFile(raw.c_str(), (dir / "OUT.RAW").c_str()), CArchiveException) << "case " << i;
    EXPECT_EQ(ReadAll(raw), bytes) << "case " << i;
  }
  // No samples in a row: however many rows, there is nothing to read, and it ends at once.
  Bytes empty;
  render_test::PutInt32(empty, 0);
  render_test::PutInt32(empty, 0x7FFFFFFF);
  render_test::PutInt32(empty, 2);
  WriteAll(dir / "RAW.TMP", empty);
  FilterRenderFile((dir / "RAW.TMP").c_str(), (dir / "OUT.RAW").c_str());
  Bytes header;
  render_test::PutInt32(header, 0);
  render_test::PutInt32(header, 0x3FFFFFFF);
  render_test::PutInt32(header, 1);
  EXPECT_EQ(ReadAll(dir / "OUT.RAW"), header);
}

}  // namespace
