// Dialog templates of "Color Map" and of the texture property dialogs.
#pragma once
#include <span>

#include "platform/ui/resource.h"

std::span<const KDialogResource> TextureDialogs();
