// The saver's pictures, each drawn from shapes onto a palette canvas.
#pragma once

#include "tools/pictures/canvas.h"

enum class FlameShade { bright, medium, dark };
// Logs and flames, 185 x 320; the shades differ only in the flames' palette entry.
Canvas drawBonfire(FlameShade shade);

enum class ChickPose { eyeOpen, eyeClosed, stepping, tuftCurled };
// The chick facing right, in `size` x `size` pixels (48 for the walker, smaller for the icon).
Canvas drawChick(ChickPose pose, int size = 48);

Canvas drawWall();     // 135 x 200
Canvas drawPlanet();   // 266 x 291
Canvas drawVisitor();  // 271 x 347
