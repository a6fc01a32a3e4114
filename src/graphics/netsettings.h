#pragma once
// The net the settings ask for, looked up at every call: the settings dialog may change the projection and
// the hemisphere between two plots.
#include "graphics/projection.h"

NetView currentNetView();
