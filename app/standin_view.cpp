/*
 * Supplies the runtime class through which a KStandInView is created dynamically.
 */
#include "app/standin_view.h"

IMPLEMENT_DYNCREATE(KStandInView, CView)
