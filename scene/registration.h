// Start-up registration of the scene classes that archives create by name.
#pragma once

// Registers the platform's and the scene's serializable classes; call once at start-up.
void RegisterSceneClasses();
