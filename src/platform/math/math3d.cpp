/*
 * Small 3D math built on the row-vector convention: a point is multiplied as v × M, translation
 * lives in row 3, and MatrixMultiply(a, b) applies a first, then b. The builders start from a
 * default Matrix and set only the entries that differ. The view and projection builders are
 * left-handed and map depth to the range 0 to 1.
 */
#include "platform/math/math3d.h"

namespace gw {

Vec3 Vec3Normalize(Vec3 a) {
  const float len = Vec3Length(a);
  // A zero vector comes back as zero instead of dividing by zero into NaNs.
  if (len == 0.0f) return {0, 0, 0};
  return a * (1.0f / len);
}

Matrix MatrixIdentity() { return Matrix{}; }

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  // Entry (i, j) is row i of `a` dotted with column j of `b`.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
  Matrix r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix MatrixScaling(float x, float y, float z) {
  Matrix r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

Matrix MatrixRotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r;
  r.m[1][1] = c;
  // Placement follows from row vectors: (0, 1, 0) becomes (0, c, s), so a quarter turn carries the
  // y axis onto z.
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r;
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r;
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Matrix MatrixTranspose(const Matrix& a) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
  return r;
}

// Builds [A | I] and reduces it to [I | A⁻¹]; each column takes as pivot the row with the largest
// magnitude so no tiny value becomes a divisor. A pivot below 1e-12 marks the matrix singular: a
// default Matrix is returned and *ok is set to false. `ok` may be null.
Matrix MatrixInverse(const Matrix& a, bool* ok) {
  // Gauss-Jordan elimination with partial pivoting, in double for stability.
  double w[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      w[i][j] = a.m[i][j];
      w[i][j + 4] = (i == j) ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 4; ++row)
      if (std::fabs(w[row][col]) > std::fabs(w[pivot][col])) pivot = row;
    if (std::fabs(w[pivot][col]) < 1e-12) {
      if (ok) *ok = false;
      return Matrix{};
    }
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(w[pivot][j], w[col][j]);
    const double inv = 1.0 / w[col][col];
    for (int j = 0; j < 8; ++j) w[col][j] *= inv;
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      const double f = w[row][col];
      // A row already zero in this column needs no elimination.
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) w[row][j] -= f * w[col][j];
    }
  }
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(w[i][j + 4]);
  if (ok) *ok = true;
  return r;
}

Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
  Matrix m;
  // Maps l to −1 and r to 1; for depth, zn gives zn/(zf−zn) + zn/(zn−zf) = 0 and zf gives 1.
  m.m[0][0] = 2.0f / (r - l);
  m.m[1][1] = 2.0f / (t - b);
  m.m[2][2] = 1.0f / (zf - zn);
  m.m[3][0] = (l + r) / (l - r);
  m.m[3][1] = (t + b) / (b - t);
  m.m[3][2] = zn / (zn - zf);
  return m;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  const float xScale = yScale / aspect;
  Matrix m;
  m.m[0][0] = xScale;
  m.m[1][1] = yScale;
  m.m[2][2] = zf / (zf - zn);
  // Copies view-space z into w for the perspective divide; with zn = 1, zf = 100, a point at z = 1
  // lands at depth 0 and one at z = 100 at 100/100 = 1.
  m.m[2][3] = 1.0f;
  m.m[3][2] = -zn * zf / (zf - zn);
  m.m[3][3] = 0.0f;
  return m;
}

Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
  const Vec3 zaxis = Vec3Normalize(at - eye);
  const Vec3 xaxis = Vec3Normalize(Vec3Cross(up, zaxis));
  // z and x are already unit length and perpendicular, so their cross needs no normalising; when
  // `up` is parallel to at − eye the x axis comes out zero.
  const Vec3 yaxis = Vec3Cross(zaxis, xaxis);
  Matrix m;
  m.m[0][0] = xaxis.x; m.m[0][1] = yaxis.x; m.m[0][2] = zaxis.x;
  m.m[1][0] = xaxis.y; m.m[1][1] = yaxis.y; m.m[1][2] = zaxis.y;
  m.m[2][0] = xaxis.z; m.m[2][1] = yaxis.z; m.m[2][2] = zaxis.z;
  // The negated dot products move `eye` to the origin of view space.
  m.m[3][0] = -Vec3Dot(xaxis, eye);
  m.m[3][1] = -Vec3Dot(yaxis, eye);
  m.m[3][2] = -Vec3Dot(zaxis, eye);
  return m;
}

Vec4 Vec4Transform(Vec4 v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
          v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vec4 Vec3Transform(Vec3 p, const Matrix& m) { return Vec4Transform({p.x, p.y, p.z, 1.0f}, m); }

Vec3 Vec3TransformCoord(Vec3 p, const Matrix& m) {
  const Vec4 r = Vec3Transform(p, m);
  // A w of zero yields the zero vector rather than infinities.
  const float inv = r.w != 0.0f ? 1.0f / r.w : 0.0f;
  return {r.x * inv, r.y * inv, r.z * inv};
}

Vec3 Vec3TransformNormal(Vec3 v, const Matrix& m) {
  // With w = 0 the translation row drops out, so only rotation and scale act on the direction.
  const Vec4 r = Vec4Transform({v.x, v.y, v.z, 0.0f}, m);
  return {r.x, r.y, r.z};
}

}  // namespace gw
