// The imaging calls over GraphicsMagick.
#include "platform/imaging/imaging.h"

void InitializeImaging() {}
