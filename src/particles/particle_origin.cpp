/*
 * Advances one origin by s seconds by running its step functions in list order, each seeing what
 * earlier steps already changed, so the order of steps matters.
 */
#include "particles/particle_origin.h"

namespace gw {

void Origin::RunSteps(float s) {
  for (const OriginStep& step : steps) {
    switch (step.kind) {
      case OriginStepKind::kMove:
        // Position uses the velocity from before the step, so it must come first: v 10, a 2, s 1
        // adds 11 to position, then v becomes 12.
        position = position + velocity * s + acceleration * (0.5f * s * s);
        velocity = velocity + acceleration * s;
        break;
      case OriginStepKind::kGrow:
        size += step.p0 * s;
        break;
      case OriginStepKind::kBrightenWhileYoung:
        if (step.p1 < countdown) opacity += step.p0 * s;
        break;
      case OriginStepKind::kFadeWhenOld:
        if (step.p1 > countdown) opacity -= step.p0 * s;
        break;
      case OriginStepKind::kTurn: {
        const Matrix turn = MatrixRotationZ(DegToRad(s * step.p0));
        axisU = Vec3TransformCoord(axisU, turn);
        axisV = Vec3TransformCoord(axisV, turn);
        break;
      }
    }
  }
}

}  // namespace gw
