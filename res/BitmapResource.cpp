#include "res/BitmapResource.h"

QImage LoadBitmapResource(int /*id*/) { return {}; }
