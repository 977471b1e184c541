// Stand-ins for view members that other files define; goes when those land.
#include "app/prismal_view.h"

BOOL CPrismalView::Render(BOOL, std::function<void()> completionCallback) {
  if (completionCallback) completionCallback();
  return FALSE;
}
