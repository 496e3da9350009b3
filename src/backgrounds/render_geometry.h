#pragma once
// What scene objects hand the renderer to draw: plain records of device buffers and the
// matrices and textures that go with them. The objects own the buffers; the renderer only
// binds and draws them.
#include <cstdint>
#include <vector>

#include "platform/gfx/resources.h"
#include "platform/gfx/vertex_format.h"
#include "platform/math/math3d.h"

namespace gw {

// A vertex stream with an optional index buffer, placed by `world` (picture units).
struct MeshGeometry {
  gfx::VertexBufferPtr vertices;
  gfx::IndexBufferPtr indices;  // null for non-indexed drawing
  gfx::VertexFormat format = gfx::kVertexPT;
  gfx::PrimitiveType primitive = gfx::PrimitiveType::TriangleList;
  uint32_t vertexCount = 0;
  uint32_t primitiveCount = 0;
  Matrix world;
  gfx::TexturePtr texture;  // stage 0, for draws without an effect
};

// An indexed list of quads (4 vertices and 6 indices each), as sprites and particles use.
struct QuadListGeometry {
  MeshGeometry mesh;  // format: position, colour, texture
  uint32_t quadCount = 0;
};

// A particle system's quads with its sprite settings.
struct ParticleGeometry {
  QuadListGeometry quads;
  // The sprite description's blending setting: 0 blends over the scene; otherwise the
  // particles add light (1: the second texture adds too).
  int additive = 0;
  gfx::TexturePtr secondTexture;  // drawn in a second pass when set
};

// One mesh of a node tree, with its node matrix and winding.
struct MeshNode {
  MeshGeometry mesh;         // mesh.world is the node matrix
  bool counterClockwise = false;  // cull counter-clockwise triangles (else clockwise)
};

struct NodeMeshGeometry {
  std::vector<MeshNode> nodes;
  bool translucent = false;  // blended, and the back faces drawn in a second pass
  // The object's fade (0 … 1): scales the texture's alpha; below 1 the nodes are blended
  // even when the geometry is not translucent.
  float alpha = 1.0f;
};

// A geometry that sets itself up for one draw (a fade value, a frame) before it is drawn
// with its texture's colour and its alpha scaled by the texture factor.
class PreparedGeometry {
 public:
  virtual ~PreparedGeometry() = default;
  virtual void Prepare(float arg) = 0;
  virtual const MeshGeometry& Mesh() const = 0;
};

// A quad of pre-transformed vertices in target pixels with their colours (the fade overlay).
struct OverlayQuad {
  gfx::VertexRhwC vertices[4];  // triangle strip
};

// A textured quad in picture units; its vertex alphas scale the texture's alpha.
struct TexturedQuad {
  gfx::VertexPCT vertices[4];  // triangle strip
  gfx::TexturePtr texture;
  Matrix world;
};

}  // namespace gw
