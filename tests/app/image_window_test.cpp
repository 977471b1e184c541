// The image window: pictures of several formats open in frames sized to them and show their pixels,
// damaged files open no window, saving writes nothing, and the palette follows the display's depth.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/imagedoc.h"
#include "app/imageview.h"
#include "platform/core/display.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "resources/program_resources.h"
#include "tests/common/temp_dir.h"

namespace {

// The channels are ints rather than bytes so that the JPEG test can subtract two of them and get a
// negative difference. The defaulted comparison is what EXPECT_EQ uses.
struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// GoogleTest finds this operator and prints a failed pixel as three decimal numbers instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A picture as rows of pixels, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  // The index is y * width + x, without a range check: in a picture 640 wide, At(17, 401) reads
  // element 256657. Callers must keep x and y inside the picture, and an empty Picture has no
  // valid position at all.
  Rgb At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

Picture MakePicture(int width, int height, const std::function<Rgb(int, int)>& f) {
  Picture p{width, height, {}};
  // Rows form the outer loop because At expects the pixels row by row from the top.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(f(x, y));
  return p;
}

// Smooth enough for JPEG, different in every corner and along both edges.
Rgb Gradient(int x, int y) { return {x * 255 / 639, y * 255 / 479, (x + y) % 256}; }

void WritePpm(const std::string& path, const Picture& p) {
  std::ofstream out(path, std::ios::binary);
  // The newline after 255 is the single whitespace byte that ends a PPM header; the pixel bytes
  // follow it directly.
  out << "P6\n" << p.width << " " << p.height << "\n255\n";
  for (const Rgb& c : p.pixels) {
    // Channels must lie in 0 to 255, since the cast keeps just the low eight bits.
    const char px[3] = {char(c.r), char(c.g), char(c.b)};
    out.write(px, 3);
  }
}

// Reads a binary PPM as GraphicsMagick writes it (maxval 255).
Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  // Skips the one whitespace byte after the maximum value. Without it each channel would be read
  // one byte too early.
  in.get();
  Picture p{w, h, {}};
  // An unexpected header gives an empty Picture, whose width of 0 is how the caller notices the
  // failure.
  if (magic != "P6" || maxval != 255) return Picture{};
  for (int i = 0; i < w * h; ++i) {
    unsigned char px[3] = {};
    in.read(reinterpret_cast<char*>(px), 3);
    p.pixels.push_back({px[0], px[1], px[2]});
  }
  // A file with too few pixel bytes leaves the stream in a failed state, so a truncated picture
  // also comes back empty instead of padded with black.
  return in ? p : Picture{};
}

// True only when the shell command exits with 0. The arguments go to the shell unquoted, so the
// paths in them must hold no spaces or shell characters. The tool's own output is dropped.
bool Gm(const std::string& args) { return std::system(("gm convert " + args + " >/dev/null 2>&1").c_str()) == 0; }

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tests the condition before handling events, so a condition that already holds returns at once.
// Otherwise it runs the event loop in slices of about 10 ms until the condition holds, or returns
// false once the time is up. With a condition that is never true it serves as a plain wait that
// keeps the windows alive.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

Rgb ViewPixel(const CView* view, int x, int y) {
  // Buffer pixels hold red in bits 16 to 23 and blue in the lowest byte, so 0xFF8001 becomes (255,
  // 128, 1). A COLORREF has red and blue the other way round.
  const DWORD p = view->GetBufferPixel(x, y);
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

int Count(const std::vector<CString>& texts, const char* text) {
  int n = 0;
  for (const CString& t : texts) n += t == text ? 1 : 0;
  return n;
}

// The main frame with its status bar, whose first pane shows the status texts.
class CImageTestMain : public CMDIFrameWnd {
  DECLARE_MESSAGE_MAP()
 public:
  CStatusBar m_statusBar;

 protected:
  int OnCreate() {
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, ID_VIEW_STATUS_BAR)) return -1;
    m_statusBar.SetIndicators(indicators, 1);
    return 0;
  }
};
BEGIN_MESSAGE_MAP(CImageTestMain, CMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class ImageWindow : public ::testing::Test {
 protected:
  // The order matters: the resources are installed before anything names a resource id, and the
  // picture template is registered before the main frame loads. The settings folder is redirected
  // first, so a run keeps clear of the user's own configuration.
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    SetResources(&ProgramResources());
    m_app = new CWinApp("Kestrane");
    m_app->AttachPlatform();
    m_image = CreateImageTemplate();
    m_app->AddDocTemplate(m_image);
    m_main = new CImageTestMain;
    ASSERT_TRUE(m_main->LoadFrame(IDR_MAINFRAME));
    m_app->m_pMainWnd = m_main;
    WINDOWPLACEMENT placement;
    // Large enough that a 650 by 510 picture frame fits inside the main window.
    placement.rcNormalPosition = RECT{0, 0, 1200, 900};
    m_main->SetWindowPlacement(&placement);
    // The tests read drawn pixels, so none starts before the main window is really shown.
    ASSERT_TRUE(PumpUntil([this] { return WidgetOf(m_main)->isVisible(); }));
  }

  // Takes things down in the reverse order of SetUp: documents with their frames, then the main
  // window, then the application, and the resources last.
  void TearDown() override {
    m_app->GetDocManager()->CloseAllDocuments();
    // The pointer is still null when LoadFrame failed, because SetUp returns at that assertion
    // before setting it.
    if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
    delete m_app;
    SetResources(nullptr);
    // Widgets queued with deleteLater are not deleted by processEvents here, so their deletion is
    // forced before the next test builds a new application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked after the closing steps, so a question asked while the documents close counts as
    // well.
    EXPECT_EQ(m_modal.Unexpected(), 0) << "a dialog opened that nobody expected";
    ::unsetenv("XDG_CONFIG_HOME");
  }

  // Writes the picture in the format of the file name's extension through GraphicsMagick.
  std::string Fixture(const std::string& name, const Picture& p) {
    // The extension is appended, as in PICTURE.BMP.ppm, so the intermediate file never has the
    // name of the fixture.
    const std::string ppm = m_files / (name + ".ppm");
    WritePpm(ppm, p);
    const std::string out = m_files / name;
    // An EXPECT, because an ASSERT returns without a value and so does not compile in a function
    // that returns a string.
    EXPECT_TRUE(Gm(ppm + " " + out)) << "gm convert to " << name;
    // Leaves just the finished picture in the folder. The saving test compares the folder's whole
    // listing and would otherwise find this file too.
    std::filesystem::remove(ppm);
    return out;
  }

  // Goes straight to the picture template, so the choice of a document type by extension plays no
  // part here. Gives null when the open fails.
  CImageDoc* Open(const std::string& path) { return dynamic_cast<CImageDoc*>(m_image->OpenDocumentFile(path.c_str())); }

  // The views are among the document's observers; the first picture view found is returned, or
  // null if there is none. The document itself must not be null.
  static CImageView* ViewOf(CDocument* doc) {
    for (CDocumentObserver* o : doc->Observers())
      if (auto* v = dynamic_cast<CImageView*>(o)) return v;
    return nullptr;
  }

  // Shows what the view has drawn by now.
  static void Settle(CImageView* view) {
    // A buffer wider than one pixel is taken as the sign that the view has its real size. If that
    // never comes, the wait ends after five seconds and the pixel checks that follow fail.
    PumpUntil([view] { return view->GetBufferWidth() > 1; });
    view->PaintNow();
  }

  TempDir m_config;
  TempDir m_files;
  // A member rather than a local, so it watches for dialogs from before SetUp until after
  // TearDown.
  ScopedModalAnswerer m_modal;
  // TearDown deletes only this object directly. The template is handed to it in SetUp, and the
  // main frame goes through DestroyWindow.
  CWinApp* m_app = nullptr;
  CDocTemplate* m_image = nullptr;
  CImageTestMain* m_main = nullptr;
};

TEST_F(ImageWindow, FramesFitThePictureAndItsPixelsShow) {
  const Picture picture = MakePicture(640, 480, Gradient);
  const std::string path = Fixture("PICTURE.BMP", picture);
  ScopedStatusTextRecorder status;
  ScopedMessageBoxAnswerer boxes;
  CImageDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_FALSE(doc->IsModified());
  // A copy, since the recorder is cleared and used again further down.
  const std::vector<CString> opening = status.Texts();
  // An ASSERT, so that the three indexed reads below stay inside the list. More texts may follow,
  // as a paint can already have happened.
  ASSERT_GE(opening.size(), 3u);
  EXPECT_EQ(opening[0], "Opening Image...");
  EXPECT_EQ(opening[1], "Preparing for display...");
  EXPECT_EQ(opening[2], "Ready");

  CImageView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  RECT r;
  frame->GetWindowRect(&r);
  // The frame is the picture plus 10 across and 30 down: 640 + 10 = 650 and 480 + 30 = 510.
  EXPECT_EQ(r.right - r.left, 650);
  EXPECT_EQ(r.bottom - r.top, 510);
  WINDOWPLACEMENT placement;
  frame->GetWindowPlacement(&placement);
  EXPECT_EQ(CRect(placement.rcNormalPosition).Width(), 650);
  EXPECT_EQ(CRect(placement.rcNormalPosition).Height(), 510);

  Settle(view);
  // The view may show less than the whole picture, so the far corners are taken from what is
  // visible. The two lower limits below keep a tiny buffer from passing.
  const int w = std::min(view->GetBufferWidth(), picture.width);
  const int h = std::min(view->GetBufferHeight(), picture.height);
  ASSERT_GT(w, 600);
  ASSERT_GT(h, 400);
  // The corners differ in colour, so rows stored upside down or mirrored columns would show up,
  // which matters for BMP with its bottom row first.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {320, 240}, {17, 401}})
    EXPECT_EQ(ViewPixel(view, x, y), picture.At(x, y)) << "pixel " << x << ", " << y;

  // Every paint says so while it draws, and ends with "Ready".
  status.Clear();
  // Each Invalidate and PaintNow pair must give exactly one pair of texts, so two rounds give
  // four.
  view->Invalidate();
  view->PaintNow();
  view->Invalidate();
  view->PaintNow();
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Displaying Image...", "Ready", "Displaying Image...", "Ready"}));
}

TEST_F(ImageWindow, APaintFromTheWindowSystemShowsThePictureAndTheTexts) {
  const Picture picture = MakePicture(200, 100, Gradient);
  CImageDoc* doc = Open(Fixture("paint.tif", picture));
  ASSERT_NE(doc, nullptr);
  CImageView* view = ViewOf(doc);
  Settle(view);
  // The view draws inside the window system's paint, and its status texts repaint the bar.
  view->Invalidate();
  QWidget* client = ClientOf(view);
  // Unlike PaintNow, repaint() makes Qt send a paint event and returns when it has been handled,
  // so the view draws inside that event.
  client->repaint();
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(0), "Ready");
  // The condition never holds, so this simply handles events for about 100 ms and lets the window
  // reach the screen before it is grabbed.
  PumpUntil([] { return false; }, 100);
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(WidgetOf(m_main)->winId()).toImage();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 4}, {150, 20}, {199, 99}}) {
    // The grab covers the whole main window, so view positions are moved into its coordinates.
    // These match image pixels only at a device pixel ratio of 1.
    const QPoint at = client->mapTo(WidgetOf(m_main), QPoint(x, y));
    const QRgb px = shown.pixel(at);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((Rgb{qRed(px), qGreen(px), qBlue(px)}), picture.At(x, y)) << "pixel " << x << ", " << y;
  }
}

TEST_F(ImageWindow, ANewFrameUnderAMaximizedOneOpensMaximizedAndRestoresToThePictureSize) {
  const std::string first = Fixture("first.bmp", MakePicture(64, 48, Gradient));
  const std::string second = Fixture("second.bmp", MakePicture(200, 100, Gradient));
  CImageDoc* a = Open(first);
  ASSERT_NE(a, nullptr);
  auto* frameA = dynamic_cast<CMDIChildWnd*>(ViewOf(a)->GetParentFrame());
  frameA->MDIMaximize();
  CImageDoc* b = Open(second);
  ASSERT_NE(b, nullptr);
  auto* frameB = dynamic_cast<CMDIChildWnd*>(ViewOf(b)->GetParentFrame());
  EXPECT_TRUE(frameB->IsZoomed());
  // The restored size must come from the second picture, 200 + 10 by 100 + 30. The first one would
  // have given 74 by 78.
  frameB->MDIRestore();
  RECT r;
  frameB->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 210);
  EXPECT_EQ(r.bottom - r.top, 130);
}

TEST_F(ImageWindow, EveryOfferedFormatOpens) {
  const Picture picture = MakePicture(640, 480, Gradient);
  // Lossless formats show the pixels written; JPEG the pixels GraphicsMagick decodes from it.
  for (const char* name : {"lossless.bmp", "lossless.pcx", "lossless.tif", "lossless.tga", "lossy.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = Fixture(name, picture);
    Picture expected = picture;
    const bool lossy = std::string(name).ends_with(".jpg");
    if (lossy) {
      // JPEG does not keep the written pixels, so the reference is the same file decoded by
      // GraphicsMagick.
      const std::string decoded = m_files / "decoded.ppm";
      ASSERT_TRUE(Gm(path + " " + decoded));
      expected = ReadPpm(decoded);
      // Also catches a failed ReadPpm, whose empty pixel list must not be indexed below.
      ASSERT_EQ(expected.width, 640);
    }
    ScopedMessageBoxAnswerer boxes;
    CImageDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(boxes.Texts().empty());
    CImageView* view = ViewOf(doc);
    Settle(view);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {600, 10}, {5, 400}, {333, 222}}) {
      const Rgb got = ViewPixel(view, x, y);
      const Rgb want = expected.At(x, y);
      // Two JPEG decoders may round differently, so each channel may be off by 2. The lossless
      // formats must match exactly.
      const int tolerance = lossy ? 2 : 0;
      EXPECT_LE(std::abs(got.r - want.r), tolerance) << "pixel " << x << ", " << y << ": " << got << " for " << want;
      EXPECT_LE(std::abs(got.g - want.g), tolerance) << "pixel " << x << ", " << y << ": " << got << " for " << want;
      EXPECT_LE(std::abs(got.b - want.b), tolerance) << "pixel " << x << ", " << y << ": " << got << " for " << want;
    }
    // Closes the document so that each format starts without the previous one's window.
    m_app->GetDocManager()->CloseDocument(doc);
  }
}

TEST_F(ImageWindow, ADamagedPictureOpensNoWindow) {
  const std::string real = Fixture("real.bmp", MakePicture(32, 32, Gradient));
  const std::string bytes = ReadAll(real);
  struct Case {
    const char* name;
    std::string content;
  };
  // The cases go from no bytes at all, through plain text and a BMP cut off inside its header at
  // 20 bytes, to 300 equal bytes under a PCX name.
  const std::vector<Case> cases = {
      {"empty.bmp", ""},
      {"text.jpg", "this is not a picture at all\n"},
      {"header.bmp", bytes.substr(0, 20)},
      {"noise.pcx", std::string(300, '\x0A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_files / c.name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it.
    std::ofstream(path, std::ios::binary) << c.content;
    ScopedMessageBoxAnswerer boxes;
    EXPECT_EQ(Open(path), nullptr);
    // Comparing the whole list also proves that the message appears once and not twice.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Image Read Failed."});
    EXPECT_TRUE(m_main->GetChildFrames().empty());
    EXPECT_TRUE(m_image->GetDocuments().empty());
  }
  ScopedMessageBoxAnswerer boxes;
  EXPECT_EQ(Open(m_files / "missing.tif"), nullptr);
  EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Image Read Failed."});
  EXPECT_TRUE(m_main->GetChildFrames().empty());
}

TEST_F(ImageWindow, SavingWritesNothingAndAsksNothing) {
  const std::string path = Fixture("keep.pcx", MakePicture(40, 30, Gradient));
  const std::string before = ReadAll(path);
  // The time stamp would reveal a rewrite with identical bytes, which comparing the contents
  // cannot.
  const auto stamp = std::filesystem::last_write_time(path);
  CImageDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  ScopedMessageBoxAnswerer boxes;
  ASSERT_TRUE(m_main->ExecuteCommand(ID_FILE_SAVE));
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
  EXPECT_EQ(m_files.Entries(), std::vector<std::string>{"keep.pcx"});
  // Saving under another name reports success, yet no file appears and the document keeps its old
  // path.
  EXPECT_TRUE(doc->OnSaveDocument((m_files / "other.pcx").c_str()));
  EXPECT_EQ(m_files.Entries(), std::vector<std::string>{"keep.pcx"});
  EXPECT_EQ(doc->GetPathName(), path);

  // With its file gone, saving still asks for no name and makes no file.
  std::filesystem::remove(path);
  ASSERT_TRUE(m_main->ExecuteCommand(ID_FILE_SAVE));
  EXPECT_TRUE(m_files.Entries().empty());
  EXPECT_TRUE(boxes.Texts().empty());
  // Never modified, it closes without a question.
  m_main->ExecuteCommand(ID_FILE_CLOSE);
  EXPECT_TRUE(m_main->GetChildFrames().empty());
  EXPECT_TRUE(boxes.Texts().empty());
}

// Distinct colours of the view's picture area.
std::set<DWORD> ShownColors(const CImageView* view, int width, int height) {
  std::set<DWORD> out;
  // Limited to the part that both the picture and the buffer cover, so the background around a
  // small picture is not counted.
  for (int y = 0; y < std::min(height, view->GetBufferHeight()); ++y)
    for (int x = 0; x < std::min(width, view->GetBufferWidth()); ++x) out.insert(view->GetBufferPixel(x, y));
  return out;
}

TEST_F(ImageWindow, OnATrueColourDisplayNoPaletteIsMadeAndActivationChangesNothing) {
  // Set before the picture is opened and restored at the end of the scope.
  ScopedDisplayBitsPerPixel depth(24);
  const Picture picture = MakePicture(640, 480, Gradient);
  CImageDoc* doc = Open(Fixture("true.bmp", picture));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_image.m_hPalette, nullptr);
  CImageView* view = ViewOf(doc);
  Settle(view);
  // More than 256 distinct colours cannot come from an 8-bit palette, so the picture was not
  // reduced.
  EXPECT_GT(ShownColors(view, 640, 480).size(), 256u);
  ScopedStatusTextRecorder status;
  // The message carries the window handle of the view in front, here the view itself. Any repaint
  // it caused would leave status texts at the PaintNow below.
  view->SendMessage(WM_USER, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), 0);
  view->OnActivateView(TRUE, view, nullptr);
  view->PaintNow();
  EXPECT_TRUE(status.Texts().empty());
  EXPECT_TRUE(GetSystemPaletteColors().empty());
}

TEST_F(ImageWindow, OnPaletteDisplaysThePictureShowsInItsOwnRealizedColours) {
  for (const int bits : {8, 4}) {
    SCOPED_TRACE(bits);
    ScopedDisplayBitsPerPixel depth(bits);
    // 256 colours for 8 bits and 16 for 4 bits.
    const std::size_t colours = std::size_t(1) << bits;
    ScopedMessageBoxAnswerer boxes;
    CImageDoc* first = Open(Fixture("first" + std::to_string(bits) + ".bmp", MakePicture(640, 480, Gradient)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_NE(first->m_image.m_hPalette, nullptr);
    EXPECT_LE(first->m_image.m_hPalette->GetEntryCount(), colours);
    CImageView* view = ViewOf(first);
    Settle(view);
    // Opening activated the view: its colours are the display's now.
    const std::set<DWORD> shown = ShownColors(view, 640, 480);
    EXPECT_LE(shown.size(), colours);
    // The lower limit, 64 or 4 colours, rules out a picture squeezed into a handful of entries.
    EXPECT_GT(shown.size(), colours / 4);
    std::set<DWORD> system;
    // Turns each COLORREF into the buffer's layout, so RGB(1, 2, 3), stored as 0x030201, becomes
    // 0x010203 and can be compared with the shown pixels.
    for (COLORREF c : GetSystemPaletteColors()) system.insert((DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c));
    for (DWORD c : shown) EXPECT_TRUE(system.count(c)) << std::hex << "colour " << c << " not on the display";

    // Realizing again changes no system colour: nothing repaints.
    ScopedStatusTextRecorder status;
    view->SendMessage(WM_USER, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), 0);
    view->PaintNow();
    EXPECT_TRUE(status.Texts().empty());

    // A second picture of other colours takes the display when it is activated ...
    CImageDoc* second = Open(Fixture("second" + std::to_string(bits) + ".bmp", MakePicture(320, 200, [](int x, int y) {
                                         return Rgb{255 - (x % 256), 40, y % 200};
                                       })));
    ASSERT_NE(second, nullptr);
    CImageView* other = ViewOf(second);
    Settle(other);
    // Lets the first view finish any repaint that the second picture caused, so that its texts are
    // gone with the Clear below.
    view->PaintNow();
    status.Clear();
    // ... the first, told that the other's palette is in front, realizes its own behind it and
    // takes none of the entries that the other's colours hold ...
    view->SendMessage(WM_USER, reinterpret_cast<WPARAM>(other->GetSafeHwnd()), 0);
    const std::vector<COLORREF> after = GetSystemPaletteColors();
    // The second picture's entries must all still be on the display after the first view has
    // realized its palette in the background.
    for (const PALETTEENTRY& e : second->m_image.m_hPalette->Entries())
      EXPECT_NE(std::find(after.begin(), after.end(), RGB(e.peRed, e.peGreen, e.peBlue)), after.end());
    // Draws whatever the background step left invalid, so the single paint counted below belongs
    // to the return to the front.
    view->PaintNow();
    status.Clear();
    // ... and brought to the front takes its colours back and repaints.
    view->SendMessage(WM_USER, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), 0);
    view->PaintNow();
    EXPECT_EQ(Count(status.Texts(), "Displaying Image..."), 1);
    m_app->GetDocManager()->CloseAllDocuments();
  }
}

}  // namespace
