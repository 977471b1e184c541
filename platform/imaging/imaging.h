// The imaging calls over GraphicsMagick: pictures read into packed device-independent bitmaps.
#pragma once

// Initialises the imaging library once, at start-up, before any thread reads a picture.
void InitializeImaging();
