#pragma once
// The node trees of the 3D objects (butterflies, the clock, drifting meshes) and the
// batches they are drawn in.
//
// A MeshNode is a pair of matrices with an optional animation and child nodes. Every frame
// UpdateNode computes `world` from the animation (or `base`) and the parent's `world`:
//
//   node.world = (animation ? animation's matrix : base) x parent.world
//
// Matrices are row-vector matrices (p x M; in A x B, A applies first) in picture pixels, y
// downwards. A MeshGeometry is one mesh with one texture drawn for many nodes: its
// `instances` (butterflies, clocks) or the `children` of its `root` (drifting meshes).
#include <cstdint>
#include <memory>
#include <vector>

#include "backgrounds/render_geometry.h"
#include "doc/store/mesh_record.h"
#include "platform/gfx/resources.h"
#include "platform/math/math3d.h"

struct MeshNode;

// Computes a node's matrix (and, for a butterfly wing, its winding) once per frame.
class DS_AnimationBase {
 public:
  DS_AnimationBase() = default;
  DS_AnimationBase(const DS_AnimationBase&) = delete;
  DS_AnimationBase& operator=(const DS_AnimationBase&) = delete;
  // 1
  virtual ~DS_AnimationBase();
  // 2: writes node.world (without the parent's matrix).
  virtual void Animate(MeshNode& node) = 0;
  // 3
  virtual void SetValue(float value) { value_ = value; }
  float Value() const { return value_; }

 private:
  float value_ = 0;
};

struct MeshNode {
  MeshNode();
  ~MeshNode();
  MeshNode(const MeshNode&) = delete;
  MeshNode& operator=(const MeshNode&) = delete;
  MeshNode(MeshNode&&) noexcept;
  MeshNode& operator=(MeshNode&&) noexcept;

  float radius = 0;       // bounding sphere of the node's mesh (drifting meshes only)
  gw::Vec3 centre;
  gw::Matrix world;       // the drawing matrix of this frame
  gw::Matrix base;        // the fixed placement, set when the node is made
  std::unique_ptr<DS_AnimationBase> animation;  // owned; none: world = base
  // Cull mode when drawn: counter-clockwise culling when set, clockwise when not.
  bool front = true;
  std::vector<std::unique_ptr<MeshNode>> children;  // owned, drawn with this world as parent
};

// The animation's matrix (or `base`), times `parent` when given, then every child with
// this node's world as its parent, in list order.
void UpdateNode(MeshNode& node, const gw::Matrix* parent);

// One mesh with one texture, drawn for many nodes. Holds shared references to the store's
// buffers and texture; an empty reference draws nothing.
struct MeshGeometry {
  MeshGeometry() = default;
  MeshGeometry(const MeshGeometry&) = delete;
  MeshGeometry& operator=(const MeshGeometry&) = delete;
  MeshGeometry(MeshGeometry&&) = default;
  MeshGeometry& operator=(MeshGeometry&&) = default;

  // Its own bounds receive the mesh's bounds; its children are the drifting meshes.
  MeshNode root;
  gw::gfx::VertexBufferPtr vertexBuffer;
  uint32_t vertexCount = 0;
  gw::gfx::PrimitiveType primitiveType = gw::gfx::PrimitiveType::TriangleStrip;
  gw::gfx::IndexBufferPtr indexBuffer;
  uint32_t primitiveCount = 0;
  gw::gfx::TexturePtr texture;
  bool translucent = false;  // blended, both sides drawn
  std::vector<MeshNode*> instances;  // not owned: nodes of the creatures

  // Takes the texture and the mesh (references; either may be null, which empties the
  // matching references) and the mesh's bounds into `root`; a triangle list from now on.
  void Bind(gw::gfx::TexturePtr newTexture, const std::shared_ptr<const MeshRecord>& mesh);
  // Whether a draw would put anything on the screen.
  bool Drawable() const { return vertexBuffer && indexBuffer && primitiveCount > 0 && texture; }

  // The renderer's record of `nodes`, reusing `out`'s storage (no allocation once it has
  // grown). `alpha` (0 … 1) fades the whole batch.
  void Fill(const std::vector<MeshNode*>& nodes, float alpha, gw::NodeMeshGeometry& out) const;
  void FillChildren(float alpha, gw::NodeMeshGeometry& out) const;
};
