// Stand-ins for view members that other files define; goes when those land.
#include "app/prismal_view.h"

void CPrismalView::RefreshCursor() {}
void CPrismalView::EndZoomModes() {}
