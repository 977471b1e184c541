// The image document kind: its template (resource 110, the image document and view, the program's
// document frame).
#pragma once
#include "platform/ui/doctemplate.h"

CDocTemplate* CreateImageTemplate();
