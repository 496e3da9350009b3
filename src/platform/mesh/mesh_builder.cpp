/*
 * Merges every parsed mesh into one indexed triangle list. AppendMesh transforms each mesh's
 * positions by its frame chain and splits a position into several vertices when its corners name
 * different normals. It then fans each polygon into triangles, offsetting indices by the vertices
 * already appended. BuildMesh drops vertices no triangle uses, narrows the indices to 16 bits, and
 * fills in the normals and bounding sphere. The 65535-vertex cap is checked while vertices are
 * appended, so the final indices fit in uint16_t.
 */
#include "platform/mesh/mesh_builder.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/mesh/mesh_geometry.h"
#include "platform/mesh/xfile_error.h"

namespace gw::mesh {
namespace {

constexpr uint32_t kMaxVertices = 65535;
// Marks a position that no corner has tied to a normal yet. In BuildMesh's remap it marks a vertex
// no triangle uses.
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// The frame's transform followed by those of its ancestors (row vectors: innermost first).
Matrix WorldOf(const XScene& scene, int frame) {
  Matrix world;
  // Frames only point at earlier frames, so this walk ends.
  while (frame >= 0) {
    const XFrame& f = scene.frames[static_cast<size_t>(frame)];
    // Each parent's transform multiplies on the right, so with row vectors the frame's own
    // transform applies before its parent's.
    world = world * f.transform;
    frame = f.parent;
  }
  return world;
}

// Appends one mesh's vertices and triangles; `corners` become vertex numbers first.
void AppendMesh(const XScene& scene, const XMesh& mesh, std::vector<MeshVertex>& vertices,
                std::vector<uint32_t>& triangles) {
  const Matrix world = WorldOf(scene, mesh.frame);
  const uint32_t base = static_cast<uint32_t>(vertices.size());

  // Every position keeps its own vertex for the first normal it is used with; further
  // normals get copies appended after the mesh's own vertices.
  std::vector<uint32_t> vertexOf(mesh.corners.size());
  std::vector<uint32_t> firstNormal(mesh.positions.size(), kNone);
  std::unordered_map<uint64_t, uint32_t> copies;
  // source[i] is the position index that local vertex i is built from. The first positions.size()
  // entries are the positions themselves, and copies follow them.
  std::vector<uint32_t> source(mesh.positions.size());
  for (uint32_t i = 0; i < source.size(); ++i) source[i] = i;
  for (size_t c = 0; c < mesh.corners.size(); ++c) {
    const uint32_t p = mesh.corners[c];
    if (mesh.normalCorners.empty()) {
      // Without MeshNormals, each corner's vertex is simply its position.
      vertexOf[c] = p;
      continue;
    }
    const uint32_t n = mesh.normalCorners[c];
    // Example: position 5 is met with normal 2, then 7, then 2 again. The first and third corners
    // use vertex 5. The second gets a copy numbered after the last position, and `copies` finds
    // that copy again if normal 7 returns.
    if (firstNormal[p] == kNone || firstNormal[p] == n) {
      firstNormal[p] = n;
      vertexOf[c] = p;
      continue;
    }
    // The position in the high 32 bits and the normal in the low 32 bits make each pair unique.
    const uint64_t key = (uint64_t{p} << 32) | n;
    auto [it, added] = copies.try_emplace(key, static_cast<uint32_t>(source.size()));
    if (added) {
      // This is checked before each push, so the count including this copy never passes 65535.
      if (base + source.size() >= kMaxVertices) {
        throw XFormatError("more than 65535 vertices after splitting by normals", XFormatError::kNoOffset);
      }
      source.push_back(p);
    }
    vertexOf[c] = it->second;
  }
  // This covers a mesh that needs no copies, whose positions alone may pass the cap.
  if (base + source.size() > kMaxVertices) {
    throw XFormatError("more than 65535 vertices (indices are 16-bit)", XFormatError::kNoOffset);
  }

  for (uint32_t s : source) {
    MeshVertex v;
    // A copy shares the position and texture coordinates of its source. Normals stay zero here and
    // are computed later for the merged mesh.
    v.position = Vec3TransformCoord(mesh.positions[s], world);
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) ||
        !std::isfinite(v.position.z)) {
      throw XFormatError("a frame transform takes a vertex outside the float range", XFormatError::kNoOffset);
    }
    if (!mesh.uvs.empty()) {
      v.u = mesh.uvs[s].x;
      v.v = mesh.uvs[s].y;
    }
    vertices.push_back(v);
  }

  // Fan: (0, i, i + 1) for every polygon.
  size_t first = 0;
  // Faces have at least three corners, and a face of k corners yields k - 2 triangles. Example: a
  // quad with corners c0..c3 gives (c0, c1, c2) and (c0, c2, c3).
  for (uint32_t size : mesh.faceSizes) {
    for (uint32_t i = 1; i + 1 < size; ++i) {
      triangles.push_back(base + vertexOf[first]);
      triangles.push_back(base + vertexOf[first + i]);
      triangles.push_back(base + vertexOf[first + i + 1]);
    }
    first += size;
  }
}

}  // namespace

MeshData BuildMesh(const XScene& scene) {
  std::vector<MeshVertex> all;
  std::vector<uint32_t> triangles;
  size_t vertexTotal = 0, triangleTotal = 0;
  for (const XMesh& mesh : scene.meshes) {
    vertexTotal += mesh.positions.size();
    // Each face of k corners gives k - 2 triangles, so the sum is the corners minus twice the
    // faces. vertexTotal leaves out normal copies and only sizes the first allocation.
    triangleTotal += mesh.corners.size() - 2 * mesh.faceSizes.size();
  }
  all.reserve(vertexTotal);
  triangles.reserve(3 * triangleTotal);
  for (const XMesh& mesh : scene.meshes) AppendMesh(scene, mesh, all, triangles);
  if (scene.meshes.empty()) throw XFormatError("the file holds no mesh", XFormatError::kNoOffset);
  if (triangles.empty()) throw XFormatError("the file's meshes have no faces", XFormatError::kNoOffset);

  // Drop vertices no triangle uses, keeping the order of the rest.
  std::vector<uint32_t> remap(all.size(), kNone);
  // The first pass only marks used vertices; the second pass gives them consecutive new numbers in
  // their old order.
  for (uint32_t i : triangles) remap[i] = 0;
  MeshData out;
  out.vertices.reserve(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    if (remap[i] == kNone) continue;
    remap[i] = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back(all[i]);
  }
  out.indices.reserve(triangles.size());
  // Every vertex number is below 65535 because AppendMesh capped the running total, so the cast
  // keeps the value.
  for (uint32_t i : triangles) out.indices.push_back(static_cast<uint16_t>(remap[i]));

  // Normals come from the compacted triangles, so only faces that are actually drawn contribute.
  ComputeNormals(out.vertices, out.indices);
  out.vertexCount = static_cast<uint32_t>(out.vertices.size());
  out.faceCount = static_cast<uint32_t>(out.indices.size() / 3);
  ComputeBoundingSphere(out.vertices, &out.centre, &out.radius);
  return out;
}

}  // namespace gw::mesh
