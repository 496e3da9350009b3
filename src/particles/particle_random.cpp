/*
 * Passes its arguments unchanged to RandomVectorInRange.
 */
#include "particles/particle_random.h"

D3DXVECTOR3 RandomPlanarDirection(float length, float loDegrees, float hiDegrees) {
  return RandomVectorInRange(length, loDegrees, hiDegrees);
}
