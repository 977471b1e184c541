// Start-up of the render layer: every class below it and its own.
#pragma once

// Registers every serializable class of the core libraries; call once at start-up.
void RegisterRenderClasses();
