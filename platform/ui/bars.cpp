// Toolbars, the status bar and dialog bars on QToolBar, QStatusBar and QDockWidget.
#include "platform/ui/bars.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include "platform/ui/controls.h"
#include "platform/ui/frame_p.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_p.h"

// Builds toolbars, the status bar and dialog bars as Qt widgets attached to window objects and
// registered with their frame. A Create call makes or fetches the widget in the frame's main
// window, attaches it, adds the bar to the frame's list and hides it unless WS_VISIBLE is set.
// Toolbar buttons and dialog bar controls send their commands to the frame. In the other
// direction, OnUpdateCmdUI refreshes toolbar buttons from the frame's command handlers and the
// lock panes from gLock, which the key filter toggles through NoteLockKey.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {
// Fills a dialog bar with its template's controls. Null until SetTemplateBuilder is called; a bar
// created before that stays empty.
KTemplateBuilder gTemplateBuilder = nullptr;

// A bar starts in one area, so the first matching bit wins and a style without these bits means
// the top.
Qt::ToolBarArea ToolBarAreaOf(DWORD style) {
  if (style & CBRS_ALIGN_BOTTOM) return Qt::BottomToolBarArea;
  if (style & CBRS_ALIGN_LEFT) return Qt::LeftToolBarArea;
  if (style & CBRS_ALIGN_RIGHT) return Qt::RightToolBarArea;
  return Qt::TopToolBarArea;
}

// Same idea as for toolbars, but the fallback is the left side.
Qt::DockWidgetArea DockAreaOf(DWORD style) {
  if (style & CBRS_ALIGN_RIGHT) return Qt::RightDockWidgetArea;
  if (style & CBRS_ALIGN_BOTTOM) return Qt::BottomDockWidgetArea;
  if (style & CBRS_ALIGN_TOP) return Qt::TopDockWidgetArea;
  return Qt::LeftDockWidgetArea;
}

// Unlike DockAreaOf this collects every side named, as the result is the set of areas the user may
// dock to.
Qt::DockWidgetAreas DockAreasOf(DWORD sides) {
  Qt::DockWidgetAreas a;
  if (sides & CBRS_ALIGN_LEFT) a |= Qt::LeftDockWidgetArea;
  if (sides & CBRS_ALIGN_RIGHT) a |= Qt::RightDockWidgetArea;
  if (sides & CBRS_ALIGN_TOP) a |= Qt::TopDockWidgetArea;
  if (sides & CBRS_ALIGN_BOTTOM) a |= Qt::BottomDockWidgetArea;
  return a;
}

Qt::ToolBarAreas ToolBarAreasOf(DWORD sides) {
  Qt::ToolBarAreas a;
  if (sides & CBRS_ALIGN_LEFT) a |= Qt::LeftToolBarArea;
  if (sides & CBRS_ALIGN_RIGHT) a |= Qt::RightToolBarArea;
  if (sides & CBRS_ALIGN_TOP) a |= Qt::TopToolBarArea;
  if (sides & CBRS_ALIGN_BOTTOM) a |= Qt::BottomToolBarArea;
  return a;
}

// Cuts one 16-pixel-wide picture out of the toolbar's strip, whose rows are strings with one
// letter per pixel: index 2 reads columns 32 to 47. Letters without a colour stay transparent, and
// so does whatever lies past the end of a short row. Without a bitmap the icon is empty and the
// button still works.
QIcon ButtonIcon(const KBitmapResource* bmp, int index) {
  if (!bmp) return QIcon();
  constexpr int kW = 16;
  const int h = bmp->height;
  QImage img(kW, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < h && y < int(bmp->rows.size()); ++y) {
    const char* row = bmp->rows[std::size_t(y)];
    const int len = int(std::strlen(row));
    for (int x = 0; x < kW; ++x) {
      const int sx = index * kW + x;
      if (sx >= len) break;
      COLORREF c = 0;
      if (PictureLetterColour(row[sx], &c)) img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  }
  return QIcon(QPixmap::fromImage(img));
}
}  // namespace

KTemplateBuilder SetTemplateBuilder(KTemplateBuilder builder) {
  KTemplateBuilder previous = gTemplateBuilder;
  gTemplateBuilder = builder;
  return previous;
}

void CControlBar::EnableDocking(DWORD style) {
  // Kept as a mask of sides. Of the two casts below at most one succeeds, depending on whether the
  // bar is a toolbar or a dock widget.
  m_dockSides = style & CBRS_ALIGN_ANY;
  if (auto* tb = dynamic_cast<QToolBar*>(WidgetOf(this))) tb->setAllowedAreas(ToolBarAreasOf(m_dockSides));
  if (auto* dock = dynamic_cast<QDockWidget*>(WidgetOf(this))) {
    dock->setAllowedAreas(DockAreasOf(m_dockSides));
    // A bar limited to the sides cannot float onto the top or bottom either.
    if ((m_dockSides & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) == 0)
      dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  }
}

void CControlBar::AddToFrame(CMDIFrameWnd* frame, UINT id, DWORD style) {
  m_frame = frame;
  m_style = style;
  // The frame records this object's address, so the bar must not be moved or copied elsewhere
  // while it is listed.
  frame->m_bars.push_back(this);
  (void)id;
}

// ---- toolbar ----

BOOL CToolBar::Create(CMDIFrameWnd* frame, DWORD style, UINT id) {
  // No main window means the frame has not been created yet; the frame comes first.
  KMainWindow* main = MainWindowOf(frame);
  if (!main) return FALSE;
  auto* tb = new QToolBar;
  tb->setObjectName(QStringLiteral("bar%1").arg(id));
  tb->setIconSize(QSize(16, 15));
  main->addToolBar(ToolBarAreaOf(style), tb);
  m_impl->Attach(tb, tb);
  AddToFrame(frame, id, style);
  if (!(style & WS_VISIBLE)) tb->hide();
  return FinishCreate(id);
}

BOOL CToolBar::LoadToolBar(const KToolbarResource& resource) {
  auto* tb = dynamic_cast<QToolBar*>(WidgetOf(this));
  if (!tb) return FALSE;
  // Loading again replaces the buttons; deleting the old actions also drops their connections.
  tb->clear();
  m_buttons.assign(resource.buttons.begin(), resource.buttons.end());
  const KBitmapResource* bmp = GetResources().FindBitmap(resource.bitmap);
  // Counts buttons only, since separators have no picture: for New, separator, Open the pictures
  // are 0 and 1.
  int picture = 0;
  CMDIFrameWnd* frame = m_frame;
  for (UINT id : m_buttons) {
    if (id == ID_SEPARATOR) {
      tb->addSeparator();
      continue;
    }
    QAction* a = tb->addAction(ButtonIcon(bmp, picture++), ToQString(CommandTooltip(id)));
    a->setData(id);
    if (m_style & CBRS_TOOLTIPS) a->setToolTip(ToQString(CommandTooltip(id)));
    // The action is the connection's context, so the connection ends with it. The frame is
    // captured as a plain pointer and asked whether it is still created before a command is run.
    QObject::connect(a, &QAction::triggered, a, [frame, id] {
      if (frame->IsCreated()) frame->ExecuteCommand(id);
    });
    if (m_style & CBRS_FLYBY)
      QObject::connect(a, &QAction::hovered, a, [frame, id] {
        if (frame->IsCreated()) frame->SetMessageText(CommandPrompt(id));
      });
  }
  return TRUE;
}

namespace {
// Finds a button by the command id that LoadToolBar stored in its data. Null when the toolbar has
// no such button or no widget, which the callers treat as disabled, unchecked or nothing to do.
QAction* ButtonAction(const CWnd* bar, UINT id) {
  auto* tb = dynamic_cast<QToolBar*>(WidgetOf(bar));
  if (!tb) return nullptr;
  for (QAction* a : tb->actions())
    if (!a->isSeparator() && a->data().toUInt() == id) return a;
  return nullptr;
}
}  // namespace

BOOL CToolBar::IsButtonEnabled(UINT id) const {
  QAction* a = ButtonAction(this, id);
  return a && a->isEnabled();
}

BOOL CToolBar::IsButtonChecked(UINT id) const {
  QAction* a = ButtonAction(this, id);
  return a && a->isChecked();
}

void CToolBar::ClickButton(UINT id) {
  // As the window system does: a disabled button does not react.
  if (QAction* a = ButtonAction(this, id); a && a->isEnabled()) a->trigger();
}

void CToolBar::OnUpdateCmdUI(CWnd* target) {
  auto* frame = dynamic_cast<CFrameWnd*>(target);
  if (!frame) return;
  for (UINT id : m_buttons) {
    QAction* a = ButtonAction(this, id);
    if (!a) continue;
    CCmdUI ui;
    ui.m_nID = id;
    // The frame's update handlers write the state into ui, and the lines below copy it to the
    // button.
    ui.DoUpdate(frame, TRUE);
    a->setEnabled(ui.IsEnabled() != FALSE);
    // A button becomes checkable the first time a handler checks it and stays so, which lets a
    // later 0 release it. Checkable has to be set first, because Qt ignores setChecked on an
    // action that is not checkable.
    if (ui.GetCheck() != 0 || a->isCheckable()) {
      a->setCheckable(true);
      a->setChecked(ui.GetCheck() != 0);
    }
  }
}

// ---- status bar ----

namespace {
// Lock states as the key filter sees them toggled (the window system is not asked).
bool gLock[3] = {false, false, false};
}  // namespace

void NoteLockKey(int index) {
  // Index 0 is Caps Lock, 1 Num Lock and 2 Scroll Lock, the order used by FilterKey and by
  // CStatusBar::OnUpdateCmdUI. States begin as off and flip with each press.
  if (index >= 0 && index < 3) gLock[index] = !gLock[index];
}

BOOL CStatusBar::Create(CMDIFrameWnd* frame, DWORD style, UINT id) {
  KMainWindow* main = MainWindowOf(frame);
  if (!main) return FALSE;
  // Qt makes the window's status bar on first request and owns it, so none is created here.
  QStatusBar* sb = main->statusBar();
  m_impl->Attach(sb, sb);
  AddToFrame(frame, id, style);
  frame->SetStatusBar(this);
  if (!(style & WS_VISIBLE)) sb->hide();
  return FinishCreate(id);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  auto* sb = dynamic_cast<QStatusBar*>(WidgetOf(this));
  if (!sb) return FALSE;
  // The position in this list is also the number in the label's name, which is how Pane finds the
  // label again.
  m_ids.assign(ids, ids + count);
  for (int i = 0; i < count; ++i) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("pane%1").arg(i));
    if (ids[i] == ID_SEPARATOR) {
      label->setText(ToQString(LoadResourceString(AFX_IDS_IDLEMESSAGE)));
      // Stretch 1 gives the message pane the width that the indicators leave over.
      sb->addWidget(label, 1);
    } else {
      const QString text = ToQString(LoadResourceString(ids[i]));
      label->setFrameShape(QFrame::Panel);
      label->setFrameShadow(QFrame::Sunken);
      label->setAlignment(Qt::AlignCenter);
      // Sized for the full text although the label starts empty, so the pane keeps its width when
      // the indicator goes on and off.
      label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 12);
      sb->addPermanentWidget(label);
    }
  }
  return TRUE;
}

namespace {
QLabel* Pane(const CWnd* bar, int index) {
  auto* sb = dynamic_cast<QStatusBar*>(WidgetOf(bar));
  return sb ? sb->findChild<QLabel*>(QStringLiteral("pane%1").arg(index)) : nullptr;
}
}  // namespace

void CStatusBar::SetPaneText(int index, const char* text, BOOL update) {
  if (QLabel* l = Pane(this, index)) {
    l->setText(ToQString(text));
    if (update && l->isVisible()) {
      // repaint draws at once, so progress text shows even while a long operation keeps the event
      // loop from running. Inside a paint event that would recurse, so the drawing is queued
      // instead.
      if (IsInsidePaintEvent()) l->update();
      else l->repaint();
    }
  }
}

CString CStatusBar::GetPaneText(int index) const {
  QLabel* l = Pane(this, index);
  return l ? FromQString(l->text()) : CString();
}

void CStatusBar::OnUpdateCmdUI(CWnd*) {
  for (int i = 0; i < int(m_ids.size()); ++i) {
    const UINT id = m_ids[std::size_t(i)];
    // Panes other than the three lock indicators give -1 and keep their text.
    const int lock = id == ID_INDICATOR_CAPS ? 0 : id == ID_INDICATOR_NUM ? 1 : id == ID_INDICATOR_SCRL ? 2 : -1;
    if (lock < 0) continue;
    const CString text = gLock[lock] ? LoadResourceString(id) : CString();
    // Writing only on a change spares a redraw on every idle pass.
    if (GetPaneText(i) != text) SetPaneText(i, text, FALSE);
  }
}

// ---- dialog bar ----

BOOL KDialogBarContent::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands from the bar's controls go to the frame the bar belongs to, so they are handled like
  // menu commands. Without a frame the window's own handling applies.
  if (CMDIFrameWnd* frame = m_bar ? m_bar->GetDockingFrame() : nullptr) return frame->OnCommand(wParam, lParam);
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialogBar::Create(CMDIFrameWnd* frame, UINT templateId, DWORD style, UINT id) {
  KMainWindow* main = MainWindowOf(frame);
  if (!main) return FALSE;
  const KDialogResource* res = GetResources().FindDialog(templateId);
  auto* dock = new QDockWidget;
  dock->setObjectName(QStringLiteral("bar%1").arg(id));
  if (res && res->caption) dock->setWindowTitle(ToQString(res->caption));
  m_impl->Attach(dock, dock);
  // Set before m_content is created, so that the content becomes the dock widget's inner widget
  // through setWidget rather than a loose child.
  m_impl->placeChild = [](CWnd* parent, QWidget* child) { static_cast<QDockWidget*>(WidgetOf(parent))->setWidget(child); };
  main->addDockWidget(DockAreaOf(style), dock);
  AddToFrame(frame, id, style);
  if (!FinishCreate(id)) return FALSE;
  // The template's size is in dialog units, and MapDialogRect turns it into pixels. Without a
  // template the rectangle stays empty and no controls are built.
  RECT r{0, 0, 0, 0};
  if (res) {
    r.right = res->cx;
    r.bottom = res->cy;
    MapDialogRect(&r);
  }
  // Set first, so that commands sent while the controls are being built already find the frame.
  m_content.m_bar = this;
  if (!m_content.Create(this, r, 0)) return FALSE;
  if (QWidget* c = WidgetOf(&m_content)) {
    c->setMinimumSize(r.right, r.bottom);
    // A click on the bar's background leaves the keyboard focus where it was.
    c->setFocusPolicy(Qt::NoFocus);
  }
  if (res && gTemplateBuilder) gTemplateBuilder(&m_content, *res);
  if (!(style & WS_VISIBLE)) dock->hide();
  return TRUE;
}

// Nothing is refreshed at idle time: the state of the controls is left to the code that uses the
// bar.
void CDialogBar::OnUpdateCmdUI(CWnd*) {}
