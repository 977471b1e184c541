// Dialog templates of "Select Color" and of the environment and render-settings forms.
#pragma once
#include <span>

#include "platform/ui/resource.h"

std::span<const KDialogResource> SettingsDialogs();
