// The modelling view's renders: the Render command and the launch of a camera view's render.
#include "app/kestrane_app.h"
#include "app/prismal_view.h"
#include "platform/ui/cmdtarget.h"
#include "render/render_launcher.h"
#include "scene/camera.h"
#include "scene/workspace.h"

BOOL CPrismalView::Render(BOOL closeDocument, std::function<void()> completionCallback) {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record || !GetProjection().IsCameraView()) return FALSE;
  auto* app = dynamic_cast<CKestraneApp*>(AfxGetApp());
  CWnd* main = AfxGetMainWnd();
  if (!app || !main) return FALSE;
  // A camera view always looks through a camera: the workspace's or its own default one.
  const KCamera* camera = GetProjection().GetCamera();
  if (!camera) camera = GetProjection().GetDefaultCamera();
  if (!camera) return FALSE;
  LaunchRender(*doc, *camera, main->GetSafeHwnd(), app->GetRenderWorkers(), closeDocument,
               std::move(completionCallback));
  return TRUE;
}

void CPrismalView::OnViewRender() { Render(FALSE, {}); }

void CPrismalView::OnUpdateViewRender(CCmdUI* cmdUI) {
  cmdUI->Enable(m_record && GetProjection().IsCameraView() ? TRUE : FALSE);
}
