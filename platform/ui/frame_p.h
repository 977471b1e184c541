// Private to platform/ui: the Qt windows of frames and bars, and the menu bar built from a menu table.
#pragma once
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "platform/ui/frame.h"

class KMainWindow : public QMainWindow {
 public:
  explicit KMainWindow(CMDIFrameWnd* owner);
  QMdiArea* Area() const { return m_area; }
  // The File menu's recent-file anchor: entries go after it.
  QMenu* m_recentMenu = nullptr;
  QAction* m_recentAnchor = nullptr;
  std::vector<QAction*> m_recentActions;
  // The client widget of the view that was active last (empty once that view is gone).
  QPointer<QWidget> m_lastActiveView;
  // Where the next new document frame opens, as a count of caption-height steps down and right.
  int m_nextCascade = 0;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  CMDIFrameWnd* m_owner;
  QMdiArea* m_area;
};

class KMdiSubWindow : public QMdiSubWindow {
 public:
  explicit KMdiSubWindow(CMDIChildWnd* owner);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  CMDIChildWnd* m_owner;
};

// Builds the menu bar of a menu table into the window's menu bar (replacing what it held); each
// item runs its command through the frame, and its state is asked for when its menu opens.
void BuildMenuBar(CMDIFrameWnd* frame, KMainWindow* window, UINT menuId);
// Records the frame's normal rectangle from its widget when it is shown in the normal state.
void NotePlacementFromWidget(CFrameWnd* frame, QWidget* widget);
void NoteShowStateFromWidget(CFrameWnd* frame, QWidget* widget);
// The main window of a main frame (null for others).
KMainWindow* MainWindowOf(const CMDIFrameWnd* frame);
