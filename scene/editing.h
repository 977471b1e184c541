// Names of a workspace's editing state: the editing levels, the edit modes and the drag restrictions.
#pragma once

// Editing levels: what the selection and the commands work on.
enum : int {
  kLevelRoot = 0,     // whole forms, cameras and lights
  kLevelPoint = 1,
  kLevelLayer = 2,
  kLevelPolygon = 3,  // the polygons of a form's first layer
};

// Edit modes; 3 to 5 are the transform modes.
enum : int {
  kModeSelect = 1,
  kModeAdd = 2,
  kModeScale = 3,
  kModeRotate = 4,
  kModeMove = 5,
  kModeLeaveTransform = 6,  // asks SetMode to leave a transform mode; never stored
};

// Drag restrictions of mouse editing.
enum : int {
  kDragFree = 0,
  kDragHorizontalOnly = 1,
  kDragVerticalOnly = 2,
};
