#pragma once
// Row-vector 3D math: a point p is transformed as p x M, and in A x B the transform A applies
// first. Projections are left-handed. Plain structs, so vertex and parameter code can copy
// them freely.
#include <cmath>

namespace gw {

constexpr float kPi = 3.14159265358979323846f;

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vec4&, const Vec4&) = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Vec3Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Vec3Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vec3Length(Vec3 a) { return std::sqrt(Vec3Dot(a, a)); }
// A zero vector stays zero.
Vec3 Vec3Normalize(Vec3 a);

// 4 x 4 matrix, m[row][col]; rows are the images of the x, y, z axes and the translation.
struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

Matrix MatrixIdentity();
// a x b: a applies first.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return MatrixMultiply(a, b); }
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
// Rotations by `angle` radians; positive turns y towards z, z towards x, x towards y.
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
Matrix MatrixTranspose(const Matrix& a);
// General inverse; `ok` (if given) is false for a singular matrix, which yields identity.
Matrix MatrixInverse(const Matrix& a, bool* ok = nullptr);
// Left-handed orthographic projection of the box [l, r] x [b, t] x [zn, zf] onto clip space
// x, y in [-1, 1], z in [0, 1].
Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);
// Left-handed perspective projection with a vertical field of view in radians.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
// Left-handed camera looking from `eye` at `at`.
Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up);

// (p, 1) x M, divided by w.
Vec3 Vec3TransformCoord(Vec3 p, const Matrix& m);
// (v, 0) x M: directions, no translation.
Vec3 Vec3TransformNormal(Vec3 v, const Matrix& m);
// (p, 1) x M without the divide.
Vec4 Vec3Transform(Vec3 p, const Matrix& m);
Vec4 Vec4Transform(Vec4 v, const Matrix& m);

inline float DegToRad(float degrees) { return degrees * (kPi / 180.0f); }

}  // namespace gw

// The name the document classes use for three-float vectors.
using D3DXVECTOR3 = gw::Vec3;
