// The workspace's commands (see scene/workspace_commands.h for where they live and why).
#include "scene/workspace_commands.h"
