// Controls over Qt widgets: the widgets, their notifications to the parent, template building, subclassing.
#include "platform/ui/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/messages.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_p.h"

// Lets window-class controls run on Qt widgets: the code makes the widgets, gives them message
// handles and turns their signals into window messages. Dialog templates, single items and the
// wrappers' Create methods meet in MakeControl, which builds the widget and ties it to a wrapper
// object. Wrapper methods later find their widget by a dynamic cast and return an error, zero or
// nothing when it is missing or of another kind. User events go from a Qt signal through
// NotifyParent or Send to the parent, whose handlers run before the call returns. Changes made
// through the wrappers are kept silent, while the UserXxx functions act as a person would and do
// notify.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

const COLORREF kDialogGrey = RGB(192, 192, 192);

// The same font measures and draws: DialogBaseUnits takes its metrics, KImageDC writes with it and
// MakeControl sets it on the widgets. A change of face or size therefore moves and resizes the
// controls laid out in dialog units as well as changing their text.
QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

QSize DialogBaseUnits() {
  // As the window system measures a dialog font: the width is the mean advance of the 52
  // letters, rounded; the height is the character cell's.
  const QFontMetrics fm(DialogFont());
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // This is letters / 52 rounded to the nearest whole pixel: a total of 338 gives 338 / 26 = 13,
  // then (13 + 1) / 2 = 7, for a true mean of 6.5. The lower bound of 1 keeps a font without
  // usable metrics from collapsing rectangles to nothing.
  return QSize(std::max(1, (letters / 26 + 1) / 2), std::max(1, fm.height()));
}

// Converts the rectangle in place: a horizontal unit is a quarter of the base width, a vertical
// one an eighth of the base height. The four edges are mapped on their own, so the pixel width of
// a control depends on where it starts as well as on its width in units.
void MapDialogRect(RECT* r) {
  const QSize base = DialogBaseUnits();
  // Rounded as the class library's MulDiv rounds.
  auto mx = [&](LONG v) { return LONG((v * base.width() + (v >= 0 ? 2 : -2)) / 4); };
  // Half the divisor is added with the sign of the value because integer division cuts towards
  // zero. With a base height of 15, 3 units give (45 + 4) / 8 = 6 pixels and -3 units give -6;
  // adding +4 in both cases would turn -3 into -5.
  auto my = [&](LONG v) { return LONG((v * base.height() + (v >= 0 ? 4 : -4)) / 8); };
  r->left = mx(r->left);
  r->right = mx(r->right);
  r->top = my(r->top);
  r->bottom = my(r->bottom);
}

// The disabled group gets just the grey surfaces. Its text colours stay as the widget's palette
// had them, so a disabled control still looks different from an enabled one.
void ApplyDialogColours(QWidget* w) {
  QPalette p = w->palette();
  const QColor grey(GetRValue(kDialogGrey), GetGValue(kDialogGrey), GetBValue(kDialogGrey));
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, grey);
    p.setColor(group, QPalette::Button, grey);
    p.setColor(group, QPalette::WindowText, Qt::black);
    p.setColor(group, QPalette::ButtonText, Qt::black);
    p.setColor(group, QPalette::Text, Qt::black);
    p.setColor(group, QPalette::Base, Qt::white);
  }
  p.setColor(QPalette::Disabled, QPalette::Window, grey);
  p.setColor(QPalette::Disabled, QPalette::Button, grey);
  w->setPalette(p);
}

// ---- the image device context of owner-drawn items ----

namespace {
// The buffer points straight into the image, so it is valid only as long as the image keeps its
// pixels. The stride is counted in pixels, not bytes, which requires a format of 32 bits per
// pixel. Calling bits() detaches a shared image, so copies handed out earlier do not change with
// later drawing.
RasterBuffer BufferOfImage(QImage& img) {
  return RasterBuffer{reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(),
                      int(img.bytesPerLine() / 4)};
}
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

KImageDC::KImageDC(QImage& image) : CRasterDC(BufferOfImage(image)), m_image(image) {}

// Turns the reference point and the alignment flags into the top left corner of the text, fills
// the background when the mode is opaque, then draws on the baseline. A null image or an empty
// text draws nothing, not even a background.
void KImageDC::DoTextOut(POINT at, const CString& text) {
  if (m_image.isNull() || text.IsEmpty()) return;
  QPainter p(&m_image);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(DialogFont());
  const QString s = ToQString(text);
  const QFontMetrics fm(p.font());
  const int width = fm.horizontalAdvance(s);
  const UINT align = GetTextAlign();
  int x = at.x;
  // The centre flag contains the bit of the right flag (6 and 2 in the Windows values), so it is
  // compared as a whole and tested first. With the right flag first, centred text would move by
  // its full width instead of half. The baseline flag below needs the same care with the bottom
  // flag.
  if ((align & TA_CENTER) == TA_CENTER) x -= width / 2;
  else if (align & TA_RIGHT) x -= width;
  int top = at.y;
  if ((align & TA_BASELINE) == TA_BASELINE) top -= fm.ascent();
  else if (align & TA_BOTTOM) top -= fm.height();
  if (GetBkMode() == OPAQUE) p.fillRect(QRect(x, top, width, fm.height()), ToQColor(GetBkColor()));
  p.setPen(ToQColor(GetTextColor()));
  p.drawText(QPoint(x, top + fm.ascent()), s);
}

// ---- widgets ----

namespace {
// The control's window text is the widget's window title (what CWnd::SetWindowText and
// GetWindowText use); each widget shows it in its own way and keeps it up to date when the user
// changes the text.
template <class Base>
class KTitled : public Base {
 public:
  using Base::Base;

 protected:
  // Title changes are the single way into ShowTitle, so text set by the program and text
  // synchronised from typing both arrive here. A ShowTitle that changes the widget's text must
  // therefore cope with being called for text the widget already shows.
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowTitleChange) ShowTitle(this->windowTitle());
    Base::changeEvent(e);
  }
  virtual void ShowTitle(const QString& title) = 0;
};

// The comparison avoids a needless title change, which would send another event through
// changeEvent and ShowTitle.
void SyncTitle(QWidget* w, const QString& text) {
  if (w->windowTitle() != text) w->setWindowTitle(text);
}

class KLabel : public KTitled<QLabel> {
 public:
  using KTitled::KTitled;

 protected:
  void ShowTitle(const QString& t) override {
    // Mnemonics are not shown on plain labels.
    QString shown = t;
    // Just the displayed copy loses its ampersands; the window title keeps them, so reading the
    // window text back returns what was set.
    shown.remove(QChar(u'&'));
    setText(shown);
  }
};

class KEditWidget : public KTitled<QLineEdit> {
 public:
  explicit KEditWidget(QWidget* parent) : KTitled(parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { SyncTitle(this, t); });
    // Only what the user types notifies: text the program sets (loading a form from its
    // document) must not look like an edit.
    connect(this, &QLineEdit::textEdited, this, [this] { NotifyParent(KWndImpl::FromWidget(this), EN_CHANGE); });
  }

 protected:
  void ShowTitle(const QString& t) override {
    // Ends the circle between text and title: typing changes the text, SyncTitle changes the
    // title, and the title change comes back here with equal text. Calling setText anyway would
    // throw the cursor to the end and clear the undo history while the user types.
    if (text() != t) setText(t);
  }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    NotifyParent(KWndImpl::FromWidget(this), EN_SETFOCUS);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    NotifyParent(KWndImpl::FromWidget(this), EN_KILLFOCUS);
  }
};

// A multi-line edit. Its window text ends lines in CR LF, as the class library's multi-line edits
// do; Enter presses the dialog's default button (the edit does not want Return), Ctrl+Enter
// starts a new line, and Tab moves the focus on.
class KMultiLineEditWidget : public KTitled<QPlainTextEdit> {
 public:
  explicit KMultiLineEditWidget(QWidget* parent) : KTitled(parent) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
      // The flag is up while ShowTitle loads text that the title already holds. Without it,
      // filling the edit from the program would tell the parent that the user had changed it.
      if (m_loading) return;
      // The widget separates lines with a single LF, while the window text uses CR LF, so "a",
      // line end, "b" is 3 characters in the widget and 4 in the title. The title change calls
      // ShowTitle, which converts back, finds equal text and stops.
      SyncTitle(this, toPlainText().replace(QChar(u'\n'), QStringLiteral("\r\n")));
      NotifyParent(KWndImpl::FromWidget(this), EN_CHANGE);
    });
  }
  // Text as a user types it: notifies the parent.
  void TypeText(const QString& windowText) { setPlainText(Plain(windowText)); }

 protected:
  static QString Plain(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
  }
  void ShowTitle(const QString& t) override {
    // Compared in the widget's own line-end form. Comparing the raw title would differ for each
    // text of more than one line and reload the edit on each keystroke.
    const QString plain = Plain(t);
    if (toPlainText() == plain) return;
    m_loading = true;
    setPlainText(plain);
    m_loading = false;
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (e->modifiers() & Qt::ControlModifier) {
        insertPlainText(QStringLiteral("\n"));
        return;
      }
      // An ignored key event goes on to the parent widget, which is how the dialog gets to see
      // Return. Passing it to the base class would insert a line break instead.
      e->ignore();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    NotifyParent(KWndImpl::FromWidget(this), EN_SETFOCUS);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    NotifyParent(KWndImpl::FromWidget(this), EN_KILLFOCUS);
  }

 private:
  bool m_loading = false;
};

template <class Base>
class KButtonWidget : public KTitled<Base> {
 public:
  explicit KButtonWidget(QWidget* parent) : KTitled<Base>(parent) {
    // The signal is emitted after the widget has updated its check state, so a parent's BN_CLICKED
    // handler that reads the state sees the new one. The wrapper is looked up at the moment of the
    // click, because SubclassDlgItem may have exchanged it since the widget was made.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(KWndImpl::FromWidget(this), BN_CLICKED); });
  }

 protected:
  void ShowTitle(const QString& t) override { this->setText(t); }
};

class KPushButton : public KButtonWidget<QPushButton> {
 public:
  // Qt makes push buttons in a dialog auto-default, which lets the focused one take over Enter.
  // With that off, the default button stays the one MakeControl marks.
  explicit KPushButton(QWidget* parent) : KButtonWidget(parent) { setAutoDefault(false); }
};
using KCheckBox = KButtonWidget<QCheckBox>;

// Radio buttons of one group uncheck each other; a click never unchecks the one clicked.
class KRadioButton : public KButtonWidget<QRadioButton> {
 public:
  // Qt's own exclusivity would treat the radio buttons of one parent as a single group. A dialog
  // can hold several groups under the same parent, so that is switched off and the group number
  // decides.
  KRadioButton(QWidget* parent, int group) : KButtonWidget(parent), m_group(group) { setAutoExclusive(false); }
  int Group() const { return m_group; }
  // Checks this button first and then clears its siblings with the same group number. setChecked
  // does not emit clicked, so the parent hears nothing from the buttons that lose their mark.
  // Without a parent widget there are no siblings to clear.
  void CheckInGroup() {
    setChecked(true);
    if (!parentWidget()) return;
    for (QObject* o : parentWidget()->children())
      if (auto* r = dynamic_cast<KRadioButton*>(o); r && r != this && r->m_group == m_group) r->setChecked(false);
  }

 protected:
  // Qt calls this during a click, before it emits clicked. The whole group is therefore settled
  // when the parent's BN_CLICKED handler runs.
  void nextCheckState() override { CheckInGroup(); }

 private:
  int m_group;
};

class KGroupBox : public KTitled<QGroupBox> {
 public:
  using KTitled::KTitled;

 protected:
  void ShowTitle(const QString& t) override { setTitle(t); }
};

// Owner-drawn buttons keep their picture as a window keeps its pixels: an invalidation erases
// (WM_ERASEBKGND to the wrapper, light grey by default) and draws the whole item at the next
// paint; pressing, releasing and focus changes draw at once with a selection or focus action,
// over what the picture holds. A left press reaches the wrapper as WM_LBUTTONDOWN first; the
// button is pressed by the wrapper's default handling.
class KOwnerDrawButton : public KButtonWidget<QAbstractButton> {
 public:
  explicit KOwnerDrawButton(QWidget* parent) : KButtonWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt changes the down state before it emits either signal, so Draw reads the new state from
    // isDown() and passes it on as ODS_SELECTED.
    connect(this, &QAbstractButton::pressed, this, [this] { DrawNow(ODA_SELECT); });
    connect(this, &QAbstractButton::released, this, [this] { DrawNow(ODA_SELECT); });
  }
  QSize sizeHint() const override { return QSize(40, 24); }

  // The picture with any pending invalidation drawn.
  const QImage& Picture() {
    Refresh();
    return m_picture;
  }
  // The press of the left button now being delivered (nothing outside a delivery).
  void DefaultPress() {
    // Called back from CButton::OnLButtonDown. A WM_LBUTTONDOWN sent by the program without a real
    // mouse press finds no event here and presses nothing.
    if (m_press) QAbstractButton::mousePressEvent(m_press);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    CWnd* wnd = KWndImpl::FromWidget(this);
    if (e->button() != Qt::LeftButton || !wnd) {
      QAbstractButton::mousePressEvent(e);
      return;
    }
    // The event is lent out for the length of the SendMessage below. Default handling returns
    // through DefaultPress and passes it to Qt; a handler that takes the message without calling
    // the base class leaves the button unpressed. Other mouse buttons, and a widget without a
    // wrapper, have gone straight to Qt above.
    m_press = e;
    const QPoint at = e->position().toPoint();
    QPointer<KOwnerDrawButton> alive(this);  // a handler may close the window
    wnd->SendMessage(WM_LBUTTONDOWN, MouseFlags(e->buttons(), e->modifiers()), MAKELPARAM(at.x(), at.y()));
    // After a handler has destroyed the widget, m_press is no longer there to be written, so the
    // guarded pointer is asked first.
    if (alive) m_press = nullptr;
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractButton::focusInEvent(e);
    DrawNow(ODA_FOCUS);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractButton::focusOutEvent(e);
    DrawNow(ODA_FOCUS);
  }
  void changeEvent(QEvent* e) override {
    QAbstractButton::changeEvent(e);
    if (e->type() != QEvent::EnabledChange) return;
    // Enabling or disabling changes the whole look of the item, so it asks for an erased, complete
    // drawing rather than a select or focus action on top of the old picture.
    if (CWnd* wnd = KWndImpl::FromWidget(this)) wnd->Invalidate(TRUE);
  }
  void paintEvent(QPaintEvent*) override {
    Refresh();
    // State changes the program made without a press (setDown, the focus moved meanwhile).
    if (auto* button = dynamic_cast<CButton*>(KWndImpl::FromWidget(this)); button && !m_picture.isNull()) {
      KImageDC dc(m_picture);
      if (isDown() != m_drawnDown) Draw(button, dc, ODA_SELECT);
      if (hasFocus() != m_drawnFocus) Draw(button, dc, ODA_FOCUS);
    }
    QPainter(this).drawImage(0, 0, m_picture);
  }

 private:
  // A picture of the widget's size; a new one is grey and waits for a whole drawing.
  bool Sized() {
    CWnd* wnd = KWndImpl::FromWidget(this);
    if (!wnd) return false;
    KWndImpl* impl = wnd->Impl();
    // Runs on the first use and after a resize. Both flags are set because the new image holds
    // none of the earlier drawing, so the next Refresh must erase and draw the entire item.
    if (m_picture.size() != size()) {
      m_picture = QImage(size(), QImage::Format_RGB32);
      FillGrey();
      impl->dirty = true;
      impl->erase = true;
    }
    // A widget of zero width or height gets a null image; callers then skip drawing, since there
    // are no pixels to point a device context at.
    return !m_picture.isNull();
  }
  void Refresh() {
    auto* button = dynamic_cast<CButton*>(KWndImpl::FromWidget(this));
    if (!button || !Sized() || !button->Impl()->dirty) return;
    KWndImpl* impl = button->Impl();
    const bool erase = impl->erase;
    // Cleared before the handlers run, so that a flag set again during erasing or drawing survives
    // and leads to another drawing at the next Refresh.
    impl->dirty = false;
    impl->erase = false;
    KImageDC dc(m_picture);
    // The cast to CDC comes before the pointer is turned into an integer, because the message map
    // casts wParam back to a CDC pointer and the address must be that of the CDC part. A zero
    // result means that no handler erased, and the grey fill takes its place.
    if (erase && !button->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)))) FillGrey();
    Draw(button, dc, ODA_DRAWENTIRE);
  }
  void FillGrey() { m_picture.fill(qRgb(GetRValue(kDialogGrey), GetGValue(kDialogGrey), GetBValue(kDialogGrey))); }
  // Draws at once over the present picture without erasing, then update() schedules the paint that
  // copies it to the screen. If Sized had to make a new picture, the dirty flag is still set and
  // that paint draws the entire item again.
  void DrawNow(UINT action) {
    auto* button = dynamic_cast<CButton*>(KWndImpl::FromWidget(this));
    if (!button || !Sized()) return;
    KImageDC dc(m_picture);
    Draw(button, dc, action);
    update();
  }
  void Draw(CButton* button, CDC& dc, UINT action) {
    DRAWITEMSTRUCT item;
    item.CtlID = button->GetDlgCtrlID();
    item.hwndItem = button->m_hWnd;
    item.pDC = &dc;
    item.itemAction = action;
    item.rcItem = RECT{0, 0, width(), height()};
    if (isDown()) item.itemState |= ODS_SELECTED;
    if (hasFocus()) item.itemState |= ODS_FOCUS;
    if (!isEnabled()) item.itemState |= ODS_DISABLED;
    // Remembers which state the picture shows. paintEvent compares these with the live state and
    // draws again just for a difference, so a plain repaint copies the picture without calling
    // DrawItem.
    m_drawnDown = isDown();
    m_drawnFocus = hasFocus();
    button->DrawItem(&item);
  }

  QImage m_picture;
  QMouseEvent* m_press = nullptr;
  bool m_drawnDown = false;
  bool m_drawnFocus = false;
};

int CompareNoCase(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

// Entries with tab stops: each tab moves on to the next stop to its right.
class KTabDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  std::vector<int> stops;  // pixels from the entry's text origin; one stop repeats
  bool useTabs = false;

  // Gives the first stop strictly to the right of x, so a tab always moves on. With the single
  // stop 56, x = 0 gives 56 and x = 56 gives 112. With the stops 40 and 90, x = 50 gives 90, and x
  // = 90 lies past the last stop and gives 94.
  int NextStop(int x) const {
    if (stops.size() == 1) {
      // A stop of zero would divide by zero in the next line, so the spacing is at least one
      // pixel.
      const int s = std::max(1, stops[0]);
      return (x / s + 1) * s;
    }
    for (int s : stops)
      if (s > x) return s;
    return x + 4;
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!useTabs) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    // The style draws the entry with its text removed, which leaves the background and selection;
    // the pieces of text follow by hand, because the tab positions are the delegate's own.
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    p->save();
    p->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                        : QPalette::Text));
    const QFontMetrics fm(opt.font);
    const int origin = opt.rect.left() + 2;
    int x = 0;
    const QStringList parts = text.split(QChar(u'\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      // The first piece starts at the origin and each later one at a tab stop. With a stop every
      // 56 pixels, a first piece 14 wide puts the second at 56, while one 60 wide puts it at 112.
      if (i > 0) x = NextStop(x);
      p->drawText(QPoint(origin + x, opt.rect.top() + (opt.rect.height() - fm.height()) / 2 + fm.ascent()), parts[i]);
      x += fm.horizontalAdvance(parts[i]);
    }
    p->restore();
  }
};

class KListWidget : public QListWidget {
 public:
  KListWidget(QWidget* parent, DWORD style) : QListWidget(parent), m_style(style), m_delegate(new KTabDelegate(this)) {
    setItemDelegate(m_delegate);
    m_delegate->useTabs = (style & LBS_USETABSTOPS) != 0;
    // Until the program sets its own, a tab stop every 32 dialog units.
    RECT every{32, 0, 0, 0};
    // The width is carried in the left edge, so just the horizontal mapping matters: with a base
    // width of 7, 32 units become 56 pixels.
    MapDialogRect(&every);
    m_delegate->stops = {int(every.left)};
    if (style & LBS_EXTENDEDSEL) setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL) setSelectionMode(QAbstractItemView::MultiSelection);
    else setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
      // The signal also fires for changes the program makes, unlike the edited and activated
      // signals of the other widgets. That is why the wrapper's methods hold a Quiet while they
      // change entries or the selection.
      if (m_quiet == 0 && (m_style & LBS_NOTIFY)) NotifyParent(KWndImpl::FromWidget(this), LBN_SELCHANGE);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
      if (m_style & LBS_NOTIFY) NotifyParent(KWndImpl::FromWidget(this), LBN_DBLCLK);
    });
  }
  DWORD Style() const { return m_style; }
  KTabDelegate* Delegate() const { return m_delegate; }
  bool IsMulti() const { return (m_style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }
  // Changes made by the program notify nobody.
  struct Quiet {
    // Counts instead of setting a flag, so nested scopes work: the list speaks again when the
    // outermost one ends. The list must outlive the scope, because the destructor writes to it.
    explicit Quiet(KListWidget* l) : list(l) { ++list->m_quiet; }
    ~Quiet() { --list->m_quiet; }
    KListWidget* list;
  };

 private:
  DWORD m_style;
  KTabDelegate* m_delegate;
  int m_quiet = 0;
};

class KComboWidget : public QComboBox {
 public:
  KComboWidget(QWidget* parent, DWORD style) : QComboBox(parent), m_style(style) {
    setEditable(false);
    // Qt emits activated for a choice the user makes, not for setCurrentIndex. SetCurSel therefore
    // stays silent without a guard, and UserSelect has to notify by itself.
    connect(this, &QComboBox::activated, this, [this] { NotifyParent(KWndImpl::FromWidget(this), CBN_SELCHANGE); });
  }
  DWORD Style() const { return m_style; }

 private:
  DWORD m_style;
};

// The codes serve both directions, since in Windows the left and right codes have the same numbers
// as up and down. An action that is not listed becomes SB_ENDSCROLL.
UINT ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
  }
}

// A scroll-bar control: the parent decides where the thumb goes (SetScrollPos); Qt's own step is
// undone after each request, except while the thumb is dragged.
class KScrollBarWidget : public QScrollBar {
 public:
  KScrollBarWidget(QWidget* parent, Qt::Orientation o) : QScrollBar(o, parent) {
    // With tracking off, dragging moves the slider position while value() stays at the position
    // last accepted. The resets to value() below depend on that difference.
    setTracking(false);
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
      // Thumb moves are told by sliderMoved while it is dragged; no other move is the bar's own.
      if (action != QAbstractSlider::SliderMove) Send(ScrollCodeOf(action), value());
      // At this point Qt has moved the slider position but not yet the value, which it takes from
      // the position afterwards. Putting the position back cancels the step: at value 10 a line
      // down proposes 11 and returns to 10. If the parent called SetScrollPos during Send, value()
      // already holds its choice and that one stays.
      setSliderPosition(value());
    });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int pos) { Send(SB_THUMBTRACK, pos); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
      // The dropped position is read before the reset below. The parent gets the final position
      // first and the end of scrolling second; it must call SetScrollPos in one of these handlers,
      // or the thumb jumps back to the old value.
      Send(SB_THUMBPOSITION, sliderPosition());
      Send(SB_ENDSCROLL, 0);
      setSliderPosition(value());
    });
  }
  void Send(UINT code, int pos) {
    CWnd* bar = KWndImpl::FromWidget(this);
    if (!bar || !bar->IsCreated()) return;
    CWnd* parent = bar->GetParent();
    if (!parent) return;
    // The position travels in the upper 16 bits of wParam, beside the code. lParam holds the bar's
    // handle, from which ScrollBarFromLParam finds the wrapper again on the parent's side.
    parent->SendMessage(orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(int(code), pos),
                        reinterpret_cast<LPARAM>(bar->m_hWnd));
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Set to false first because the base class can already send requests to the parent during the
    // press. Whether the thumb was hit is known only afterwards, and the release handler needs the
    // answer when isSliderDown() no longer tells it.
    m_pressOnThumb = false;
    QScrollBar::mousePressEvent(e);
    m_pressOnThumb = isSliderDown();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QScrollBar::mouseReleaseEvent(e);
    // Arrows and the page areas end with SB_ENDSCROLL when the button is let go; the thumb says
    // so itself when it is released.
    if (!m_pressOnThumb && e->button() == Qt::LeftButton) Send(SB_ENDSCROLL, 0);
  }
  // A scroll-bar control takes no wheel.
  void wheelEvent(QWheelEvent* e) override { e->ignore(); }
  void keyReleaseEvent(QKeyEvent* e) override {
    QScrollBar::keyReleaseEvent(e);
    // A held key produces auto-repeated releases; they are left out so that holding an arrow key
    // ends with a single SB_ENDSCROLL.
    if (!e->isAutoRepeat()) Send(SB_ENDSCROLL, 0);
  }

 private:
  bool m_pressOnThumb = false;
};

// Wrapper objects made for a template's controls belong to their windows.
class KSelfOwned {
 public:
  virtual ~KSelfOwned() = default;
};
template <class T>
class KDefaultControl : public T, public KSelfOwned {
 protected:
  // The object deletes itself when its window is gone, so it must come from new, and no pointer to
  // it may be used after that. SubclassDlgItem also deletes such an object when it hands the
  // widget to another wrapper.
  void PostNcDestroy() override { delete this; }
};

template <class T>
T* Widget(const CWnd* w) {
  // Gives null both for a control without a widget and for one of another kind. The wrapper
  // methods rely on this single test before they touch the widget.
  return dynamic_cast<T*>(WidgetOf(w));
}
}  // namespace

// Goes by the widget, not by the wrapper's class, so it also answers for a control wrapped in a
// plain CWnd subclass. Both edit widgets count as Edit. The tested classes do not derive from one
// another, so their order is free, but a new widget class reports None until it is added.
KControlClass ControlClassOf(const CWnd* wnd) {
  QWidget* w = WidgetOf(wnd);
  if (!w) return KControlClass::None;
  if (dynamic_cast<KEditWidget*>(w) || dynamic_cast<KMultiLineEditWidget*>(w)) return KControlClass::Edit;
  if (dynamic_cast<KRadioButton*>(w)) return KControlClass::RadioButton;
  if (dynamic_cast<KCheckBox*>(w)) return KControlClass::CheckBox;
  if (dynamic_cast<KPushButton*>(w)) return KControlClass::PushButton;
  if (dynamic_cast<KOwnerDrawButton*>(w)) return KControlClass::OwnerDraw;
  if (dynamic_cast<KGroupBox*>(w)) return KControlClass::GroupBox;
  if (dynamic_cast<KListWidget*>(w)) return KControlClass::ListBox;
  if (dynamic_cast<KComboWidget*>(w)) return KControlClass::Combo;
  if (dynamic_cast<KScrollBarWidget*>(w)) return KControlClass::ScrollBar;
  if (dynamic_cast<KLabel*>(w)) return KControlClass::Static;
  return KControlClass::None;
}

// Sends WM_COMMAND with the id in the low word, the code in the high word and the control's handle
// in lParam. Nothing is sent unless control and parent both count as created, which keeps a dialog
// quiet while it is being built. The parent's handler may destroy the control, so callers should
// not rely on it afterwards.
void NotifyParent(CWnd* control, UINT code) {
  if (!control || !control->IsCreated()) return;
  CWnd* parent = control->GetParent();
  if (!parent || !parent->IsCreated()) return;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(int(control->GetDlgCtrlID()), int(code)),
                      reinterpret_cast<LPARAM>(control->m_hWnd));
}

// Looks for a live scroll bar with this handle instead of converting the number to a pointer. A
// handle that belongs to no scroll bar, or to one already gone, therefore gives null. The search
// goes through the application's widgets on each call.
CScrollBar* ScrollBarFromLParam(LPARAM lParam) {
  if (!lParam) return nullptr;
  const HWND target = reinterpret_cast<HWND>(lParam);
  for (QWidget* w : QApplication::allWidgets())
    if (dynamic_cast<KScrollBarWidget*>(w))
      if (CWnd* wnd = KWndImpl::FromWidget(w); wnd && wnd->m_hWnd == target) return dynamic_cast<CScrollBar*>(wnd);
  return nullptr;
}

// ---- making controls ----

namespace {
// Starts at 1 because CreateDialogControls passes 0 for items that are not radio buttons. Numbers
// are not reused, so radio buttons of separate dialogs or calls do not share a group.
int gNextRadioGroup = 1;

// Makes the widget of a control kind and ties it to the wrapper (a default one when null).
CWnd* MakeControl(CWnd* wrapper, CWnd* parent, KControlKind kind, const char* text, DWORD style, QRect r, UINT id,
                  int radioGroup) {
  // Callers have checked that the parent has a client widget and that a given wrapper has no
  // window yet. The new widget becomes a child of that container, which owns it in Qt's way.
  QWidget* container = ClientOf(parent);
  QWidget* w = nullptr;
  switch (kind) {
    case KControlKind::Static: {
      auto* l = new KLabel(container);
      if (!wrapper) wrapper = new KDefaultControl<CStatic>;
      w = l;
      break;
    }
    case KControlKind::Edit: {
      if (style & ES_MULTILINE) {
        auto* e = new KMultiLineEditWidget(container);
        e->setReadOnly((style & ES_READONLY) != 0);
        w = e;
      } else {
        auto* e = new KEditWidget(container);
        e->setReadOnly((style & ES_READONLY) != 0);
        w = e;
      }
      if (!wrapper) wrapper = new KDefaultControl<CEdit>;
      break;
    }
    case KControlKind::Button:
    case KControlKind::DefButton: {
      auto* b = new KPushButton(container);
      b->setDefault(kind == KControlKind::DefButton);
      if (!wrapper) wrapper = new KDefaultControl<CButton>;
      w = b;
      break;
    }
    case KControlKind::CheckBox:
      w = new KCheckBox(container);
      if (!wrapper) wrapper = new KDefaultControl<CButton>;
      break;
    case KControlKind::RadioButton:
      w = new KRadioButton(container, radioGroup);
      if (!wrapper) wrapper = new KDefaultControl<CButton>;
      break;
    case KControlKind::GroupBox:
      w = new KGroupBox(container);
      if (!wrapper) wrapper = new KDefaultControl<CButton>;
      break;
    case KControlKind::OwnerDrawButton:
      w = new KOwnerDrawButton(container);
      if (!wrapper) wrapper = new KDefaultControl<CButton>;
      break;
    case KControlKind::PictureButton:
      w = new KOwnerDrawButton(container);
      if (!wrapper) wrapper = new KDefaultControl<CBitmapButton>;
      break;
    case KControlKind::ListBox:
      w = new KListWidget(container, style);
      if (!wrapper) wrapper = new KDefaultControl<CListBox>;
      break;
    case KControlKind::DropDownList:
      w = new KComboWidget(container, style);
      if (!wrapper) wrapper = new KDefaultControl<CComboBox>;
      break;
    case KControlKind::ScrollBar:
      w = new KScrollBarWidget(container, (style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
      if (!wrapper) wrapper = new KDefaultControl<CScrollBar>;
      break;
  }
  ApplyDialogColours(w);
  w->setFont(DialogFont());
  // An empty rectangle leaves the widget at its preferred size, which is what controls placed by a
  // layout get.
  if (!r.isEmpty()) w->setGeometry(r);
  else w->resize(w->sizeHint());
  // Siblings stack in the order they were made, so a group box made after the controls inside it
  // would cover them and take their clicks.
  if (kind == KControlKind::GroupBox) w->lower();
  // The template's text is set before the widget is tied to its window, so it notifies nobody.
  if (text && *text) w->setWindowTitle(ToQString(text));
  // From here on FromWidget can find the wrapper. The handle's callback keeps a bare pointer to
  // the wrapper, so the wrapper must live as long as the handle. The created mark comes last and
  // opens the way for notifications.
  wrapper->Impl()->Attach(w, w);
  wrapper->SetDlgCtrlID(id);
  wrapper->m_hWnd = CreateMessageTarget([wrapper](UINT m, WPARAM wp, LPARAM lp) { return wrapper->WindowProc(m, wp, lp); });
  wrapper->Impl()->created = true;
  if (style & WS_DISABLED) w->setEnabled(false);
  w->setVisible(true);
  return wrapper;
}

// Maps the edges rather than the size, so that neighbours in the template still touch. With a base
// width of 7, x = 2 and cx = 5 run from pixel 4 to 12, and a control at x = 7 starts at 12.
// Mapping the width alone would give 9 and overlap by one pixel.
QRect PixelRect(int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(&r);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QRect RectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Shared by the wrappers' Create methods; the rectangle is already in pixels here. It refuses a
// wrapper that has a window, since a second one would replace its handle and widget.
bool StandaloneCreate(CWnd* self, CWnd* parent, KControlKind kind, const char* text, DWORD style, const RECT& rect, UINT id) {
  if (self->IsCreated() || !parent || !ClientOf(parent)) return false;
  // A fresh group number for each call means that a radio button created alone does not uncheck
  // another one on the same parent.
  MakeControl(self, parent, kind, text, style, RectOf(rect), id, gNextRadioGroup++);
  return true;
}
}  // namespace

CWnd* CreateDialogItem(CWnd* parent, const KDialogItem& item) {
  // The item gets a wrapper that belongs to its window, so the caller must not delete the result.
  // Unlike the controls of a whole template, a radio button made here forms a group of its own.
  if (!parent || !ClientOf(parent)) return nullptr;
  return MakeControl(nullptr, parent, item.kind, item.text, item.style, PixelRect(item.x, item.y, item.cx, item.cy),
                     item.id, gNextRadioGroup++);
}

BOOL CreateDialogControls(CWnd* parent, const KDialogResource& resource) {
  QWidget* container = ClientOf(parent);
  if (!container) return FALSE;
  bool anyRect = false;
  // One item with a size is enough to treat the template as positioned. Otherwise the items are
  // stacked from top to bottom in a layout, in template order.
  for (const KDialogItem& item : resource.items) anyRect = anyRect || item.cx != 0 || item.cy != 0;
  QVBoxLayout* layout = nullptr;
  if (!anyRect && !resource.items.empty()) layout = new QVBoxLayout(container);
  // Radio buttons in a row of the template form one group; WS_GROUP starts a new one.
  bool previousRadio = false;
  int group = 0;
  for (const KDialogItem& item : resource.items) {
    const bool radio = item.kind == KControlKind::RadioButton;
    // For the items radio, radio, edit, radio the first two share a number and the last gets a new
    // one, because the edit broke the row. With WS_GROUP on the second item, the first two would
    // be separate as well.
    if (radio && (!previousRadio || (item.style & WS_GROUP))) group = gNextRadioGroup++;
    previousRadio = radio;
    CWnd* c = MakeControl(nullptr, parent, item.kind, item.text, item.style,
                          anyRect ? PixelRect(item.x, item.y, item.cx, item.cy) : QRect(), item.id, radio ? group : 0);
    if (layout) layout->addWidget(WidgetOf(c));
  }
  return TRUE;
}

// Moves an existing control to the caller's wrapper, so that messages reach that object's class.
// The widget, its text and its state stay; the handle is new, so a handle saved before no longer
// names the control. Calling again with the wrapper already in place succeeds and changes nothing.
BOOL SubclassDlgItem(CWnd& wrapper, UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  CWnd* current = parent->GetDlgItem(id);
  if (!current) return FALSE;
  if (current == &wrapper) return TRUE;
  if (wrapper.IsCreated()) return FALSE;
  KWndImpl* from = current->Impl();
  QWidget* outer = from->widget;
  QWidget* client = from->client;
  // The old wrapper gives up handle, widgets and created mark before the new one takes over, so
  // two objects never claim the same widget.
  if (current->m_hWnd) DestroyMessageTarget(current->m_hWnd);
  current->m_hWnd = nullptr;
  from->widget = nullptr;
  from->client = nullptr;
  from->created = false;
  wrapper.Impl()->Attach(outer, client);
  wrapper.SetDlgCtrlID(id);
  CWnd* target = &wrapper;
  wrapper.m_hWnd = CreateMessageTarget([target](UINT m, WPARAM wp, LPARAM lp) { return target->WindowProc(m, wp, lp); });
  wrapper.Impl()->created = true;
  // Just the wrappers made for a template own themselves; one supplied by the program belongs to
  // its owner and is left empty. Pointers to a deleted default wrapper, such as an earlier
  // GetDlgItem result, are invalid from here on.
  if (dynamic_cast<KSelfOwned*>(current)) delete current;
  return TRUE;
}

// ---- what a user does ----

BOOL UserSetText(CWnd* control, const CString& text) {
  // A person cannot type into a disabled or read-only edit, so both are refused without a change
  // or a notification.
  if (!WidgetOf(control) || !WidgetOf(control)->isEnabled()) return FALSE;
  if (auto* m = Widget<KMultiLineEditWidget>(control)) {
    if (m->isReadOnly()) return FALSE;
    m->setFocus(Qt::OtherFocusReason);
    // The multi-line widget notifies from its own textChanged signal, so there is no NotifyParent
    // here; adding one would report the edit twice.
    m->TypeText(ToQString(text));
    return TRUE;
  }
  auto* e = Widget<KEditWidget>(control);
  if (!e || e->isReadOnly()) return FALSE;
  e->setFocus(Qt::OtherFocusReason);
  e->setText(ToQString(text));
  // setText does not emit textEdited, the signal that stands for typing, so EN_CHANGE has to be
  // sent by hand.
  NotifyParent(control, EN_CHANGE);
  return TRUE;
}

BOOL UserSelect(CWnd* control, int index) {
  if (!WidgetOf(control) || !WidgetOf(control)->isEnabled()) return FALSE;
  if (auto* l = Widget<KListWidget>(control)) {
    // An index of -1 is accepted and means no selection. In a multiple-selection list it leaves
    // the selected entries as they are, while a valid index toggles that entry.
    if (index < -1 || index >= l->count()) return FALSE;
    {
      // Silences the widget's own selection signal, since the notification follows below.
      // Otherwise a changed selection would be reported twice, and choosing the selected entry
      // again not at all.
      KListWidget::Quiet quiet(l);
      if (!l->IsMulti()) l->clearSelection();
      if (index >= 0) {
        l->setCurrentRow(index, l->IsMulti() ? QItemSelectionModel::Toggle : QItemSelectionModel::ClearAndSelect);
      }
    }
    if (l->Style() & LBS_NOTIFY) NotifyParent(control, LBN_SELCHANGE);
    return TRUE;
  }
  if (auto* c = Widget<KComboWidget>(control)) {
    if (index < -1 || index >= c->count()) return FALSE;
    c->setCurrentIndex(index);
    NotifyParent(control, CBN_SELCHANGE);
    return TRUE;
  }
  return FALSE;
}

// A list or combo wrapper answers by its own rules; a control wrapped in some other class is asked
// through its widget. Both ways give -1 when nothing is chosen or the control is not a list.
int ControlSelection(const CWnd* control) {
  if (auto* l = dynamic_cast<const CListBox*>(control)) return l->GetCurSel();
  if (auto* c = dynamic_cast<const CComboBox*>(control)) return c->GetCurSel();
  if (auto* l = Widget<KListWidget>(control)) {
    const auto items = l->selectedItems();
    return items.isEmpty() ? -1 : l->row(items.front());
  }
  if (auto* c = Widget<KComboWidget>(control)) return c->currentIndex();
  return -1;
}

// Returns the entries in display order. An empty result stands both for an empty list and for a
// control that holds no entries.
std::vector<CString> ControlStrings(const CWnd* control) {
  std::vector<CString> out;
  if (auto* l = Widget<KListWidget>(control))
    for (int i = 0; i < l->count(); ++i) out.push_back(FromQString(l->item(i)->text()));
  if (auto* c = Widget<KComboWidget>(control))
    for (int i = 0; i < c->count(); ++i) out.push_back(FromQString(c->itemText(i)));
  return out;
}

// setChecked does not emit clicked, so the notification is sent by hand, even when the state was
// already the wanted one. Checking a radio button clears the others of its group, unlike
// CButton::SetCheck. Push buttons and other controls return FALSE.
BOOL UserSetCheck(CWnd* control, int check) {
  if (!WidgetOf(control) || !WidgetOf(control)->isEnabled()) return FALSE;
  if (auto* r = Widget<KRadioButton>(control)) {
    if (check) r->CheckInGroup();
    else r->setChecked(false);
    NotifyParent(control, BN_CLICKED);
    return TRUE;
  }
  if (auto* c = Widget<KCheckBox>(control)) {
    c->setChecked(check != 0);
    NotifyParent(control, BN_CLICKED);
    return TRUE;
  }
  return FALSE;
}

// Draws a pending invalidation first, so the result shows the current look without waiting for a
// paint. A control that is not owner-drawn gives a null image.
QImage OwnerDrawPicture(CWnd* button) {
  auto* b = Widget<KOwnerDrawButton>(button);
  return b ? b->Picture() : QImage();
}

BOOL UserClick(CWnd* control) {
  auto* b = Widget<QAbstractButton>(control);
  // Visibility is judged relative to the window, so a button in a window not yet shown can be
  // clicked, while one that is itself hidden, or sits in a hidden container, cannot.
  if (!b || !b->isEnabled() || !b->isVisibleTo(b->window())) return FALSE;
  // Runs the full press, release and click sequence, and the widget's own connection sends
  // BN_CLICKED. The handler may close the window, so nothing below touches the button again.
  b->click();
  return TRUE;
}

// Includes the given button and follows the order in which the siblings were made. Group members
// without a wrapper are left out, and a control that is not a radio button gives an empty list.
std::vector<CWnd*> RadioGroupOf(CWnd* radio) {
  std::vector<CWnd*> out;
  auto* r = Widget<KRadioButton>(radio);
  if (!r || !r->parentWidget()) return out;
  for (QObject* o : r->parentWidget()->children())
    if (auto* other = dynamic_cast<KRadioButton*>(o); other && other->Group() == r->Group())
      if (CWnd* w = KWndImpl::FromWidget(other)) out.push_back(w);
  return out;
}

// ---- CStatic ----

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return StandaloneCreate(this, parent, KControlKind::Static, text, style, rect, id);
}

// ---- CEdit ----

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return StandaloneCreate(this, parent, KControlKind::Edit, nullptr, style, rect, id);
}

// Positions count characters and end is exclusive. A negative start removes the selection, a
// negative end means the end of the text: for "hello", SetSel(2, -1) selects the 3 characters from
// position 2. Values beyond the text are cut to its length.
void CEdit::SetSel(int start, int end, BOOL) {
  auto* e = Widget<QLineEdit>(this);
  if (!e) return;
  const int length = int(e->text().size());
  if (start < 0) {
    e->deselect();
    return;
  }
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  e->setSelection(start, end - start);
}

// Without a selection both values give the cursor position, so equal values mean that nothing is
// selected.
void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  auto* e = Widget<QLineEdit>(this);
  if (!e) return;
  if (e->hasSelectedText()) {
    start = e->selectionStart();
    end = start + int(e->selectedText().size());
  } else {
    start = end = e->cursorPosition();
  }
}

void CEdit::LimitText(int maxChars) {
  // A limit of zero or less restores 32767, which is also Qt's own default for a line edit.
  if (auto* e = Widget<QLineEdit>(this)) e->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

void CEdit::SetReadOnly(BOOL readOnly) {
  if (auto* e = Widget<QLineEdit>(this)) e->setReadOnly(readOnly != FALSE);
  if (auto* e = Widget<QPlainTextEdit>(this)) e->setReadOnly(readOnly != FALSE);
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_SETSEL: SetSel(int(wParam), int(lParam)); return TRUE;
    case EM_LIMITTEXT: LimitText(int(wParam)); return 0;
    case EM_GETSEL: {
      int s = 0, e = 0;
      GetSel(s, e);
      // Both positions share one result, 16 bits each, with the start in the low half.
      return LRESULT(MAKELPARAM(s, e));
    }
    case WM_SETTEXT: SetWindowText(reinterpret_cast<const char*>(lParam)); return TRUE;
    case WM_GETTEXTLENGTH: return GetWindowText().GetLength();
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- CButton ----

BOOL CButton::Create(const char* text, KControlKind kind, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return StandaloneCreate(this, parent, kind, text, style, rect, id);
}

// Push and owner-drawn buttons are not checkable and report unchecked. The indeterminate state
// exists for check boxes alone and is tested before isChecked(), which cannot tell it apart.
int CButton::GetCheck() const {
  auto* b = Widget<QAbstractButton>(this);
  if (!b || !b->isCheckable()) return BST_UNCHECKED;
  if (auto* c = dynamic_cast<QCheckBox*>(b); c && c->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
  return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  auto* b = Widget<QAbstractButton>(this);
  if (!b || !b->isCheckable()) return;
  if (auto* c = dynamic_cast<QCheckBox*>(b)) {
    // The third state is allowed only while it is being shown. Once the program sets checked or
    // unchecked, a user's clicks alternate between those two.
    c->setTristate(check == BST_INDETERMINATE);
    c->setCheckState(check == BST_INDETERMINATE ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
    return;
  }
  // A radio button set by the program leaves the others of its group alone, as BM_SETCHECK does.
  b->setChecked(check != 0);
}

BOOL CButton::GetState() const {
  auto* b = Widget<QAbstractButton>(this);
  return b && b->isDown();
}

// The default handling of a left press, which matters for owner-drawn buttons; other buttons take
// their presses directly from Qt. A derived class that handles the message calls this to let the
// button go down.
void CButton::OnLButtonDown(UINT, CPoint) {
  if (auto* b = dynamic_cast<KOwnerDrawButton*>(WidgetOf(this))) b->DefaultPress();
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      LRESULT result = 0;
      // A message-map entry comes first, and the virtual method runs only when none is found. That
      // is how a derived class can act before the press, or suppress it.
      if (!OnWndMsg(message, wParam, lParam, &result))
        OnLButtonDown(UINT(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return result;
    }
    case BM_GETCHECK: return GetCheck();
    case BM_SETCHECK: SetCheck(int(wParam)); return 0;
    case BM_CLICK: UserClick(this); return 0;
    case WM_SETTEXT: SetWindowText(reinterpret_cast<const char*>(lParam)); return TRUE;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- CBitmapButton ----

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  // An id of 0 means that there is no picture for that state, and DrawItem then falls back to
  // another. The array holds pointers to resources, so these must outlive the button. The result
  // tells only whether the normal picture was found.
  const KResourceSet& res = GetResources();
  m_pictures[0] = res.FindBitmap(up);
  m_pictures[1] = down ? res.FindBitmap(down) : nullptr;
  m_pictures[2] = focus ? res.FindBitmap(focus) : nullptr;
  m_pictures[3] = disabled ? res.FindBitmap(disabled) : nullptr;
  Invalidate();
  return m_pictures[0] != nullptr;
}

void CBitmapButton::SizeToContent() {
  if (!m_pictures[0]) return;
  if (QWidget* w = WidgetOf(this)) w->resize(m_pictures[0]->width, m_pictures[0]->height);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  const KBitmapResource* picture = m_pictures[0];
  // Disabled wins over pressed and pressed over focused; the normal picture comes last. A state
  // without its own picture falls through: a pressed, focused button with no pressed picture shows
  // the focused one.
  if ((item->itemState & ODS_DISABLED) && m_pictures[3]) picture = m_pictures[3];
  else if ((item->itemState & ODS_SELECTED) && m_pictures[1]) picture = m_pictures[1];
  else if ((item->itemState & ODS_FOCUS) && m_pictures[2]) picture = m_pictures[2];
  if (!picture || !item->pDC) return;
  auto* dc = dynamic_cast<CRasterDC*>(item->pDC);
  if (!dc) return;
  const RasterBuffer& buf = dc->GetBuffer();
  // Copies pixel for pixel from the top left corner, without scaling. Rows and columns stop at
  // whichever ends first, the picture, its row data or the buffer, so a button smaller than its
  // picture shows a part of it.
  for (int y = 0; y < picture->height && y < int(picture->rows.size()) && y < buf.height; ++y) {
    const char* row = picture->rows[std::size_t(y)];
    for (int x = 0; x < picture->width && row[x] && x < buf.width; ++x) {
      COLORREF c = 0;
      // A letter that stands for no colour leaves the pixel alone, so the erased background shows
      // through there.
      if (PictureLetterColour(row[x], &c)) buf.bits[y * buf.stride + x] = CRasterDC::PixelOf(c);
    }
  }
}

// ---- CListBox ----

namespace {
// The index a sorted list puts a new entry at: after every entry that does not sort above it.
int SortedIndex(const std::vector<QString>& entries, const QString& text) {
  // Ignores case and puts an equal entry after those already present: adding "B" to a, b, b, d
  // gives index 3. It relies on the entries being in order and stops at the first one that sorts
  // above the text.
  int i = 0;
  while (i < int(entries.size()) && CompareNoCase(entries[std::size_t(i)], text) <= 0) ++i;
  return i;
}

std::vector<QString> ListEntries(QListWidget* l) {
  std::vector<QString> out;
  for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text());
  return out;
}

std::vector<QString> ComboEntries(QComboBox* c) {
  std::vector<QString> out;
  for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i));
  return out;
}

int FindEntry(const std::vector<QString>& entries, int start, const QString& text, bool exact) {
  const int n = int(entries.size());
  if (n == 0) return LB_ERR;
  // The search begins after start and wraps around, so start itself is tried last: with 5 entries
  // and start 2 the order is 3, 4, 0, 1, 2. A start of -1, or one past the end, begins at entry 0.
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const QString& e = entries[std::size_t(i)];
    if (exact ? CompareNoCase(e, text) == 0 : e.startsWith(text, Qt::CaseInsensitive)) return i;
  }
  return LB_ERR;
}
}  // namespace

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return StandaloneCreate(this, parent, KControlKind::ListBox, nullptr, style, rect, id);
}

int CListBox::GetCount() const {
  auto* l = Widget<KListWidget>(this);
  return l ? l->count() : 0;
}

// Returns the index where the entry landed, which in a sorted list need not be the end. Callers
// that attach item data must use this result.
int CListBox::AddString(const char* text) {
  auto* l = Widget<KListWidget>(this);
  if (!l) return LB_ERR;
  const QString t = ToQString(text);
  const int index = (l->Style() & LBS_SORT) ? SortedIndex(ListEntries(l), t) : l->count();
  KListWidget::Quiet quiet(l);
  l->insertItem(index, t);
  return index;
}

// Puts the entry at the given index even in a sorted list. A negative index appends, and an index
// equal to the count is still valid.
int CListBox::InsertString(int index, const char* text) {
  auto* l = Widget<KListWidget>(this);
  if (!l || index > l->count()) return LB_ERR;
  if (index < 0) index = l->count();
  KListWidget::Quiet quiet(l);
  l->insertItem(index, ToQString(text));
  return index;
}

int CListBox::DeleteString(int index) {
  auto* l = Widget<KListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  KListWidget::Quiet quiet(l);
  // takeItem removes the entry from the widget and passes its ownership to the caller, so it has
  // to be deleted here.
  delete l->takeItem(index);
  return l->count();
}

void CListBox::ResetContent() {
  if (auto* l = Widget<KListWidget>(this)) {
    KListWidget::Quiet quiet(l);
    l->clear();
  }
}

int CListBox::GetText(int index, CString& text) const {
  auto* l = Widget<KListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  text = FromQString(l->item(index)->text());
  return text.GetLength();
}

CString CListBox::GetText(int index) const {
  CString s;
  GetText(index, s);
  return s;
}

// Goes through GetText, so a bad index gives LB_ERR rather than a length of 0.
int CListBox::GetTextLen(int index) const {
  CString s;
  return GetText(index, s);
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
  auto* l = Widget<KListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  // Stored on the item itself, so the data stays with its entry when others are inserted or
  // removed before it.
  l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return 0;
}

// An entry that never had data gives 0. A bad index gives LB_ERR converted to the unsigned type,
// which looks the same as stored data of that value, so check the index where that matters.
DWORD_PTR CListBox::GetItemData(int index) const {
  auto* l = Widget<KListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return DWORD_PTR(LB_ERR);
  return DWORD_PTR(l->item(index)->data(Qt::UserRole).toULongLong());
}

int CListBox::GetCurSel() const {
  auto* l = Widget<KListWidget>(this);
  if (!l) return LB_ERR;
  // In a multiple-selection list this is the entry with the focus, which may itself be unselected;
  // GetSelItems tells what is selected.
  if (l->IsMulti()) return l->currentRow() >= 0 ? l->currentRow() : LB_ERR;
  const auto items = l->selectedItems();
  return items.isEmpty() ? LB_ERR : l->row(items.front());
}

int CListBox::SetCurSel(int index) {
  auto* l = Widget<KListWidget>(this);
  if (!l || l->IsMulti() || index >= l->count()) return LB_ERR;
  KListWidget::Quiet quiet(l);
  // A negative index clears the selection and returns LB_ERR although it worked, as LB_SETCURSEL
  // does. The same value also reports an index past the end.
  if (index < 0) {
    l->clearSelection();
    return LB_ERR;
  }
  l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  l->scrollToItem(l->item(index));
  return index;
}

int CListBox::GetSel(int index) const {
  auto* l = Widget<KListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  return l->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select) {
  auto* l = Widget<KListWidget>(this);
  if (!l || !l->IsMulti() || index >= l->count()) return LB_ERR;
  KListWidget::Quiet quiet(l);
  // A negative index applies to all the entries at once. The method is for multiple-selection
  // lists; a single-selection list uses SetCurSel.
  if (index < 0) {
    for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select != FALSE);
  } else {
    l->item(index)->setSelected(select != FALSE);
  }
  return 0;
}

int CListBox::GetSelCount() const {
  auto* l = Widget<KListWidget>(this);
  if (!l || !l->IsMulti()) return LB_ERR;
  return int(l->selectedItems().size());
}

// Fills the caller's array in ascending order and writes at most maxItems values, so the array
// needs room for that many. The result is the number written, which can be smaller than
// GetSelCount.
int CListBox::GetSelItems(int maxItems, int* indexes) const {
  auto* l = Widget<KListWidget>(this);
  if (!l || !l->IsMulti()) return LB_ERR;
  int n = 0;
  for (int i = 0; i < l->count() && n < maxItems; ++i)
    if (l->item(i)->isSelected()) indexes[n++] = i;
  return n;
}

int CListBox::FindString(int start, const char* prefix) const {
  auto* l = Widget<KListWidget>(this);
  return l ? FindEntry(ListEntries(l), start, ToQString(prefix), false) : LB_ERR;
}

int CListBox::FindStringExact(int start, const char* text) const {
  auto* l = Widget<KListWidget>(this);
  return l ? FindEntry(ListEntries(l), start, ToQString(text), true) : LB_ERR;
}

// Once FindString has found an index, the widget is known to exist. In a multiple-selection list
// the match is added to the selection, in a single-selection list it replaces it.
int CListBox::SelectString(int start, const char* prefix) {
  const int i = FindString(start, prefix);
  if (i == LB_ERR) return LB_ERR;
  auto* l = Widget<KListWidget>(this);
  if (l->IsMulti()) {
    SetSel(i, TRUE);
    return i;
  }
  return SetCurSel(i);
}

BOOL CListBox::SetTabStops() { return SetTabStops(32); }
BOOL CListBox::SetTabStops(int each) { return SetTabStops(1, &each); }

// Converts dialog units to pixels once, when the stops are set. The delegate takes them in order,
// so they should ascend. It works only for lists made with LBS_USETABSTOPS, because others draw
// their text without looking at the stops.
BOOL CListBox::SetTabStops(int count, const int* dialogUnits) {
  auto* l = Widget<KListWidget>(this);
  if (!l || !(l->Style() & LBS_USETABSTOPS)) return FALSE;
  std::vector<int> stops;
  for (int i = 0; i < count; ++i) {
    RECT r{dialogUnits[i], 0, 0, 0};
    MapDialogRect(&r);
    stops.push_back(r.left);
  }
  // A count of zero brings back the default spacing of 32 units, the same as the list starts with.
  if (stops.empty()) {
    RECT r{32, 0, 0, 0};
    MapDialogRect(&r);
    stops.push_back(r.left);
  }
  l->Delegate()->stops = stops;
  l->viewport()->update();
  return TRUE;
}

std::vector<int> CListBox::GetTabStopPixels() const {
  auto* l = Widget<KListWidget>(this);
  return l ? l->Delegate()->stops : std::vector<int>{};
}

LRESULT CListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING: return AddString(reinterpret_cast<const char*>(lParam));
    case LB_RESETCONTENT: ResetContent(); return 0;
    case LB_SETCURSEL: return SetCurSel(int(wParam));
    case LB_GETCURSEL: return GetCurSel();
    case LB_GETCOUNT: return GetCount();
    case LB_SETTABSTOPS: return SetTabStops(int(wParam), reinterpret_cast<const int*>(lParam));
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- CComboBox ----

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return StandaloneCreate(this, parent, KControlKind::DropDownList, nullptr, style, rect, id);
}

int CComboBox::GetCount() const {
  auto* c = Widget<KComboWidget>(this);
  return c ? c->count() : 0;
}

int CComboBox::InsertString(int index, const char* text) {
  auto* c = Widget<KComboWidget>(this);
  if (!c || index > c->count()) return CB_ERR;
  if (index < 0) index = c->count();
  // Taken before the insertion, because Qt may change the current entry while inserting. With
  // entry 2 chosen, an insertion at 1 makes it 3, and one at 3 leaves it at 2.
  const int selected = c->currentIndex();
  c->insertItem(index, ToQString(text));
  // A list with nothing chosen keeps nothing chosen (Qt would choose the first entry).
  c->setCurrentIndex(selected < 0 ? -1 : selected >= index ? selected + 1 : selected);
  return index;
}

int CComboBox::AddString(const char* text) {
  auto* c = Widget<KComboWidget>(this);
  if (!c) return CB_ERR;
  // Finds the place by comparing without case; InsertString then does the work, so the chosen
  // entry stays chosen here too.
  const int index = (c->Style() & CBS_SORT) ? SortedIndex(ComboEntries(c), ToQString(text)) : c->count();
  return InsertString(index, text);
}

int CComboBox::DeleteString(int index) {
  auto* c = Widget<KComboWidget>(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  const int selected = c->currentIndex();
  c->removeItem(index);
  // Removing the chosen entry leaves nothing chosen, where Qt would move on to a neighbour. With
  // entry 3 chosen, removing 1 makes it 2, and removing 5 leaves it at 3.
  c->setCurrentIndex(selected == index ? -1 : selected > index ? selected - 1 : selected);
  return c->count();
}

void CComboBox::ResetContent() {
  if (auto* c = Widget<KComboWidget>(this)) c->clear();
}

int CComboBox::GetLBText(int index, CString& text) const {
  auto* c = Widget<KComboWidget>(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  text = FromQString(c->itemText(index));
  return text.GetLength();
}

CString CComboBox::GetLBText(int index) const {
  CString s;
  GetLBText(index, s);
  return s;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  auto* c = Widget<KComboWidget>(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  // Kept under the combo's default data role for the entry, so it moves with the entry. An entry
  // without data reads back as 0.
  c->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  auto* c = Widget<KComboWidget>(this);
  if (!c || index < 0 || index >= c->count()) return DWORD_PTR(CB_ERR);
  return DWORD_PTR(c->itemData(index).toULongLong());
}

int CComboBox::GetCurSel() const {
  auto* c = Widget<KComboWidget>(this);
  return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  auto* c = Widget<KComboWidget>(this);
  if (!c || index >= c->count()) return CB_ERR;
  // A negative index clears the choice, and CB_ERR is then the normal result. setCurrentIndex does
  // not emit activated, so the parent is not told.
  c->setCurrentIndex(index < 0 ? -1 : index);
  return index < 0 ? CB_ERR : index;
}

int CComboBox::FindStringExact(int start, const char* text) const {
  auto* c = Widget<KComboWidget>(this);
  return c ? FindEntry(ComboEntries(c), start, ToQString(text), true) : CB_ERR;
}

// Searches by prefix without regard to case, beginning after start. Without a match the present
// choice stays as it is.
int CComboBox::SelectString(int start, const char* prefix) {
  auto* c = Widget<KComboWidget>(this);
  if (!c) return CB_ERR;
  const int i = FindEntry(ComboEntries(c), start, ToQString(prefix), false);
  return i == CB_ERR ? CB_ERR : SetCurSel(i);
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return AddString(reinterpret_cast<const char*>(lParam));
    case CB_RESETCONTENT: ResetContent(); return 0;
    case CB_SETCURSEL: return SetCurSel(int(wParam));
    case CB_GETCURSEL: return GetCurSel();
    case CB_GETCOUNT: return GetCount();
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- CScrollBar ----

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return StandaloneCreate(this, parent, KControlKind::ScrollBar, nullptr, style, rect, id);
}

int CScrollBar::SetScrollPos(int pos, BOOL) {
  auto* s = Widget<KScrollBarWidget>(this);
  if (!s) return 0;
  const int previous = s->value();
  // Moving the position of a thumb that is being dragged emits sliderMoved, which would send
  // another SB_THUMBTRACK to a parent that is perhaps just handling one. Blocking the signals
  // stops that circle.
  QSignalBlocker block(s);
  s->setValue(pos);
  // setValue has limited the position to the range; the thumb is then put on that accepted value.
  // For a range of 0 to 10, a request for 15 puts both at 10.
  s->setSliderPosition(s->value());
  return previous;
}

int CScrollBar::GetScrollPos() const {
  auto* s = Widget<KScrollBarWidget>(this);
  return s ? s->value() : 0;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL) {
  auto* s = Widget<KScrollBarWidget>(this);
  if (!s) return;
  QSignalBlocker block(s);
  // A maximum below the minimum shrinks the range to one point: 5 and 2 give 5 to 5. Qt moves the
  // current value into the new range, and the blocked signals keep that quiet.
  s->setRange(minPos, std::max(minPos, maxPos));
}

// Either pointer may be null when the caller wants just one end. Without a widget both ends are
// reported as 0.
void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
  auto* s = Widget<KScrollBarWidget>(this);
  if (minPos) *minPos = s ? s->minimum() : 0;
  if (maxPos) *maxPos = s ? s->maximum() : 0;
}
