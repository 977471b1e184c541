// Steps of the workspace-window tests: pumping the event loop, the workspace template, and a
// document area of an exact size.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "platform/ui/doctemplate.h"
#include "resources/ids.h"

inline void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

inline CDocTemplate* WorkspaceTemplate(CKestraneApp& app) {
  for (CDocTemplate* t : app.GetDocManager()->GetTemplates())
    if (t->GetResourceId() == IDR_WORKSPACE) return t;
  return nullptr;
}

// Gives the main frame's document area exactly this size.
inline void SetDocumentArea(CMainFrame* main, int width, int height) {
  main->ShowWindow(SW_SHOWNORMAL);
  Pump();
  RECT outer;
  main->GetWindowRect(&outer);
  int w = outer.right - outer.left, h = outer.bottom - outer.top;
  RECT area{};
  for (int attempt = 0; attempt < 6; ++attempt) {
    main->GetMDIClientRect(&area);
    if (area.right == width && area.bottom == height) return;
    w += width - area.right;
    h += height - area.bottom;
    main->MoveWindow(outer.left, outer.top, w, h);
    Pump();
  }
  ASSERT_EQ(area.right, width);
  ASSERT_EQ(area.bottom, height);
}
