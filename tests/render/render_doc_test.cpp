// Render settings document: the .rdr versions, defaults, limits, the window's values and render links.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "filter_test_util.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/setting_view.h"
#include "render/render_doc.h"
#include "scene/link.h"

using render_test::ReadAll;
using render_test::TempDir;
using render_test::WriteAll;

namespace {

// Appends the low 16 bits of v, low byte first; higher bits are dropped. 640 is 0x0280 and goes
// out as 80 02.
void PutWord(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}

// Copies the eight bytes as they lie in memory, so the expected records hold the double in the
// host's own byte order.
void PutDouble(std::string& s, double d) {
  unsigned char b[8];
  std::memcpy(b, &d, 8);
  for (unsigned char c : b) s += char(c);
}

// The record up to and including the name, written by hand from the format's table.
std::string RecordHead(unsigned version, unsigned width, unsigned height, unsigned depth, double ratio,
                       unsigned octree, unsigned quality, unsigned char show, const std::string& name) {
  std::string s;
  PutWord(s, version);
  PutWord(s, width);
  PutWord(s, height);
  PutWord(s, depth);
  PutDouble(s, ratio);
  PutWord(s, octree);
  PutWord(s, quality);
  s += char(show);
  // A name below 255 bytes has a one-byte length. From 255 up, 0xFF marks that a word with the
  // length follows: 300 gives FF 2C 01. A length of exactly 255 must take the long form, because
  // its single byte would read as the marker.
  if (name.size() < 255) {
    s += char(name.size());
  } else {
    s += char(0xFF);
    PutWord(s, unsigned(name.size()));
  }
  s += name;
  return s;
}

// Calls Serialize directly rather than OnOpenDocument, so the tests that use it check the record
// itself and not the handling of open errors.
void Load(CRenderDoc& doc, const std::string& bytes) {
  CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  CArchive ar(&file, CArchive::load, kDocumentArchiveBuffer);
  doc.Serialize(ar);
}

std::string Store(CRenderDoc& doc) {
  CMemFile file;
  {
    // The archive buffers what it writes. It is closed and destroyed inside this block, before the
    // file's data is read below; otherwise the tail of the record could be missing.
    CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
    doc.Serialize(ar);
    ar.Close();
  }
  return std::string(file.Data().begin(), file.Data().end());
}

// Shared by the new document, the unknown versions and the document made by class name, which must
// agree on these values. The ratio can be compared exactly because 1.0 has no rounding in binary.
void ExpectDefaults(const CRenderDoc& doc) {
  EXPECT_EQ(doc.GetWidth(), 160);
  EXPECT_EQ(doc.GetHeight(), 120);
  EXPECT_EQ(doc.GetDepthLimit(), 3);
  EXPECT_EQ(doc.GetPixelRatio(), 1.0);
  EXPECT_EQ(doc.GetOctreeLimit(), 6);
  EXPECT_EQ(doc.GetJpegQuality(), 80);
  EXPECT_EQ(doc.GetShowWhenDone(), 1);
  EXPECT_EQ(doc.GetName(), "");
  EXPECT_EQ(doc.GetSupersampling(), CRenderDoc::kSupersampleNone);
}

}  // namespace

TEST(RenderDoc, NewDocumentHasTheDefaultsAndIsValid) {
  CRenderDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ExpectDefaults(doc);
  EXPECT_TRUE(doc.IsValid()) << doc.GetValidationError().c_str();
  // The length 2 is needed: built from the literal alone, the string would end at the first null
  // and the supersampling word would be missing.
  EXPECT_EQ(Store(doc), RecordHead(2, 160, 120, 3, 1.0, 6, 80, 1, "") + std::string("\0\0", 2));
}

TEST(RenderDoc, VersionOneReadsWithoutSupersamplingAndStoresAsVersionTwo) {
  const std::string v1 = RecordHead(1, 640, 480, 5, 1.25, 8, 95, 0, "Studio");
  CRenderDoc doc;
  // Set to a value other than the default, so that finding none after the load shows that reading
  // version 1 resets the field and does not just leave it alone.
  doc.SetSupersampling(CRenderDoc::kSupersampleHigh);
  Load(doc, v1 + "\x03\x00");  // bytes after a version 1 record are not part of it
  EXPECT_EQ(doc.GetWidth(), 640);
  EXPECT_EQ(doc.GetHeight(), 480);
  EXPECT_EQ(doc.GetDepthLimit(), 5);
  EXPECT_EQ(doc.GetPixelRatio(), 1.25);
  EXPECT_EQ(doc.GetOctreeLimit(), 8);
  EXPECT_EQ(doc.GetJpegQuality(), 95);
  EXPECT_EQ(doc.GetShowWhenDone(), 0);
  EXPECT_EQ(doc.GetName(), "Studio");
  EXPECT_EQ(doc.GetSupersampling(), CRenderDoc::kSupersampleNone);
  EXPECT_EQ(Store(doc), RecordHead(2, 640, 480, 5, 1.25, 8, 95, 0, "Studio") + std::string("\0\0", 2));
}

TEST(RenderDoc, VersionTwoRoundTripsByteForByte) {
  // An empty name, one with bytes above 0x7F, and one that needs the long length form. The escape
  // \xE9 ends before the t because t is no hexadecimal digit.
  const std::string names[] = {"", "Final \xE9t\xE9 render", std::string(300, 'n')};
  // 7 has no named setting; it has to come back unchanged, not be clamped or replaced.
  const unsigned supersampling[] = {0, 1, 2, 3, 7};
  int i = 0;
  for (const std::string& name : names) {
    for (unsigned ss : supersampling) {
      // i runs from 0 to 14, so the ratio goes from 0.1 to 14.1 and the show byte from 0 to 14.
      // Ratios above 10 fail validation yet must survive here: reading and storing do not check
      // ranges, and the show byte is not reduced to 0 or 1.
      std::string bytes = RecordHead(2, 30000, 2, 20, 0.1 + i, 20, 25 + i, BYTE(i), name);
      PutWord(bytes, ss);
      CRenderDoc doc;
      Load(doc, bytes);
      EXPECT_EQ(doc.GetSupersampling(), ss) << "case " << i;
      EXPECT_EQ(doc.GetName(), CString(name)) << "case " << i;
      EXPECT_EQ(Store(doc), bytes) << "case " << i;
      ++i;
    }
  }
}

TEST(RenderDoc, OtherVersionsKeepTheDefaultsAndStillOpen) {
  TempDir dir;
  // The versions just below and just above the two known ones, and the largest a word can hold.
  for (unsigned version : {0u, 3u, 0xFFFFu}) {
    // A complete record whose values differ from the defaults, so any field taken from it would
    // show up in ExpectDefaults.
    std::string bytes = RecordHead(version, 640, 480, 5, 2.0, 8, 95, 0, "Studio");
    PutWord(bytes, 2);
    WriteAll(dir / "v.rdr", bytes);
    ScopedMessageBoxAnswerer answerer(IDOK);
    CRenderDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument((dir / "v.rdr").c_str())) << "version " << version;
    EXPECT_TRUE(answerer.Texts().empty()) << "version " << version;
    ExpectDefaults(doc);
  }
}

TEST(RenderDoc, TruncatedFileFailsToOpenWithTheDocumentMessage) {
  TempDir dir;
  std::string full = RecordHead(2, 640, 480, 5, 2.0, 8, 95, 0, "Studio");
  PutWord(full, 2);
  // The cuts fall inside the version word, inside the pixel ratio (four words take 8 bytes, so 9
  // leaves one byte of it) and inside the last word, the supersampling.
  for (std::size_t cut : {std::size_t(1), std::size_t(9), full.size() - 1}) {
    WriteAll(dir / "t.rdr", full.substr(0, cut));
    ScopedMessageBoxAnswerer answerer(IDOK);
    CRenderDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument((dir / "t.rdr").c_str())) << "cut " << cut;
    ASSERT_EQ(answerer.Texts().size(), 1u) << "cut " << cut;
    EXPECT_EQ(answerer.Texts()[0], "Unexpected file format.") << "cut " << cut;
  }
}

TEST(RenderDoc, StoringTakesTheValuesOfItsWindowFirst) {
  // A view that changes the document while it is being stored, and counts how often it is asked
  // to.
  struct Form : CSettingView {
    CRenderDoc* doc = nullptr;
    int saves = 0;
    void SaveToDocument() override {
      ++saves;
      doc->SetWidth(320);
      doc->SetName("from the form");
    }
    void OnDocumentUpdate(CDocumentObserver*, LPARAM, CObject*) override {}
  } form;
  CRenderDoc doc;
  form.doc = &doc;
  // The document reaches the view through its observer list. The view is declared before the
  // document and so outlives it; it is still taken off the list at the end.
  doc.AddObserver(&form);
  std::string bytes = Store(doc);
  EXPECT_EQ(form.saves, 1);
  CRenderDoc reread;
  // Reading the bytes into a second document shows that the form's values were in the stored
  // record. Checking the first document would pass even if they had arrived after the writing.
  Load(reread, bytes);
  EXPECT_EQ(reread.GetWidth(), 320);
  EXPECT_EQ(reread.GetName(), "from the form");
  doc.RemoveObserver(&form);
}

TEST(RenderDoc, SupersamplingFactors) {
  // Values without a named setting, here 4 and 0xFFFF, count as no supersampling and give the
  // factor 1.
  const std::pair<WORD, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}, {4, 1}, {0xFFFF, 1}};
  for (const auto& [value, factor] : cases) {
    CRenderDoc doc;
    doc.SetSupersampling(value);
    EXPECT_EQ(doc.GetSupersamplingFactor(), factor) << "value " << value;
  }
}

TEST(RenderDoc, ValidationAcceptsTheFormsLimitsAndNamesTheFirstFieldOutside) {
  // Each setter is applied to a fresh document whose defaults are valid, so an error can come only
  // from the fields the case changes.
  struct Case {
    std::function<void(CRenderDoc&)> set;
    const char* field;  // null: valid
  };
  // NaN compares false with both limits. A check of the form "below the minimum or above the
  // maximum" would accept it, so the range test has to be one that NaN fails.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {[](CRenderDoc& d) { d.SetWidth(1); }, "width"},
      {[](CRenderDoc& d) { d.SetWidth(30001); }, "width"},
      {[](CRenderDoc& d) { d.SetWidth(0); }, "width"},
      {[](CRenderDoc& d) { d.SetWidth(2); }, nullptr},
      {[](CRenderDoc& d) { d.SetWidth(30000); }, nullptr},
      {[](CRenderDoc& d) { d.SetHeight(1); }, "height"},
      {[](CRenderDoc& d) { d.SetHeight(65535); }, "height"},
      {[](CRenderDoc& d) { d.SetHeight(30000); }, nullptr},
      {[](CRenderDoc& d) { d.SetDepthLimit(0); }, "depth limit"},
      {[](CRenderDoc& d) { d.SetDepthLimit(21); }, "depth limit"},
      {[](CRenderDoc& d) { d.SetDepthLimit(1); }, nullptr},
      {[](CRenderDoc& d) { d.SetDepthLimit(20); }, nullptr},
      {[](CRenderDoc& d) { d.SetPixelRatio(0.05); }, "pixel ratio"},
      {[](CRenderDoc& d) { d.SetPixelRatio(10.5); }, "pixel ratio"},
      {[](CRenderDoc& d) { d.SetPixelRatio(-1.0); }, "pixel ratio"},
      {[nan](CRenderDoc& d) { d.SetPixelRatio(nan); }, "pixel ratio"},
      {[](CRenderDoc& d) { d.SetPixelRatio(0.1); }, nullptr},
      {[](CRenderDoc& d) { d.SetPixelRatio(10.0); }, nullptr},
      {[](CRenderDoc& d) { d.SetOctreeLimit(0); }, "octree limit"},
      {[](CRenderDoc& d) { d.SetOctreeLimit(21); }, "octree limit"},
      {[](CRenderDoc& d) { d.SetOctreeLimit(20); }, nullptr},
      {[](CRenderDoc& d) { d.SetJpegQuality(24); }, "JPEG quality"},
      {[](CRenderDoc& d) { d.SetJpegQuality(101); }, "JPEG quality"},
      {[](CRenderDoc& d) { d.SetJpegQuality(25); }, nullptr},
      {[](CRenderDoc& d) { d.SetJpegQuality(100); }, nullptr},
      // The form's order: the width is named before the quality.
      {[](CRenderDoc& d) { d.SetJpegQuality(0); d.SetWidth(1); }, "width"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CRenderDoc doc;
    cases[i].set(doc);
    CString error = doc.GetValidationError();
    if (cases[i].field == nullptr) {
      EXPECT_TRUE(error.IsEmpty()) << "case " << i << ": " << error.c_str();
      EXPECT_TRUE(doc.IsValid()) << "case " << i;
    } else {
      // Find gives the position of the text, or -1 when it is absent, so a result of 0 or more
      // means that the field is named somewhere in the message.
      EXPECT_GE(error.Find(cases[i].field), 0) << "case " << i << ": " << error.c_str();
      EXPECT_FALSE(doc.IsValid()) << "case " << i;
    }
  }
  CRenderDoc named;
  // The table above looks only for the field's name; here the whole sentence is compared, with the
  // path, the value and both limits.
  named.SetPathName("/data/OBJSTORE/WIDE.RDR");
  named.SetWidth(40000);
  EXPECT_EQ(named.GetValidationError(),
            "The render settings /data/OBJSTORE/WIDE.RDR cannot be used: the width is 40000, outside 2 to 30000.");
}

TEST(RenderDoc, RenderLinksLoadIntoARenderSettingsDocument) {
  TempDir dir;
  std::string bytes = RecordHead(2, 800, 600, 4, 1.5, 7, 90, 0, "Linked");
  PutWord(bytes, 1);
  WriteAll(dir / "LINKED.RDR", bytes);
  KRenderLink link;
  link.m_fileName.SetName(CString((dir / "LINKED.RDR").c_str()));
  // Catches any message box of the load, so that the empty list below proves the link was read
  // without a complaint.
  ScopedMessageBoxAnswerer answerer(IDOK);
  link.Load();
  CRenderDoc* doc = link.GetRenderDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CRenderDoc)));
  EXPECT_EQ(doc->GetWidth(), 800);
  // The stored supersampling word 1 stands for the factor 2.
  EXPECT_EQ(doc->GetSupersamplingFactor(), 2);
  EXPECT_EQ(doc->GetName(), "Linked");
  EXPECT_TRUE(answerer.Texts().empty());
  link.Unload();
  EXPECT_EQ(link.GetRenderDoc(), nullptr);

  // Made by name, as the class library's template does.
  const CRuntimeClass* cls = CRuntimeClass::FromName("CRenderDoc");
  ASSERT_NE(cls, nullptr);
  CObject* made = cls->CreateObject();
  // The dynamic type is checked first, because the static_cast below relies on it. The object
  // belongs to the caller and is deleted at the end.
  ASSERT_NE(dynamic_cast<CRenderDoc*>(made), nullptr);
  ExpectDefaults(*static_cast<CRenderDoc*>(made));
  delete made;
}
