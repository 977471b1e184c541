// Start-up of the appearance layer.
#include "appearance/registration.h"

#include "appearance/bitmap_texture.h"
#include "appearance/colormap.h"
#include "appearance/environment.h"
#include "appearance/material.h"
#include "appearance/noise.h"
#include "appearance/texture.h"
#include "appearance/textures_bump.h"
#include "appearance/textures_color.h"
#include "scene/registration.h"

void RegisterAppearanceClasses() {
  // The noise tables come from the start of the main thread's sequence: build them before
  // anything else can draw a number.
  InitializeNoise();
  RegisterSceneClasses();
  RegisterColorMapClasses();
  RegisterTextureClasses();
  RegisterBitmapTextureClasses();
  RegisterBumpTextureClasses();
  RegisterColorTextureClasses();
  RegisterMaterialClasses();
  RegisterEnvironmentClasses();
}
