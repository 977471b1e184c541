// Start-up of the appearance layer: its classes and the noise tables.
#pragma once

// Registers the scene's and the appearance classes; call once at start-up.
void RegisterAppearanceClasses();
