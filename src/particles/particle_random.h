#pragma once
// Random directions of the particle engine, drawn from the shared generator (gw::rand) in
// the order given, so that effects which reseed it replay the same particles.
#include "params/random_vectors.h"
#include "platform/math/math3d.h"

// (length, 0, 0) turned about z by randf(loDegrees, hiDegrees) degrees (one draw).
D3DXVECTOR3 RandomPlanarDirection(float length, float loDegrees, float hiDegrees);

// RandomSpatialDirection (params/random_vectors.h): RandomPlanarDirection(length, 0, 360),
// then turned about y by randf(0, 360) degrees (two draws; not uniform over the sphere).
