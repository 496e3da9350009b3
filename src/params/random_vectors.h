#pragma once
// Random vectors drawn from the shared generator (gw::randf), in the order stated per
// function so that reseeded effects replay the same values.
#include "platform/math/math3d.h"

// (length, 0, 0) turned about z by randf(fromDegrees, toDegrees) degrees.
D3DXVECTOR3 RandomVectorInRange(float length, float fromDegrees, float toDegrees);

// RandomVectorInRange(length, 0, 360), then turned about y by randf(0, 360) degrees.
// Not uniform over the sphere.
D3DXVECTOR3 RandomSpatialDirection(float length);
