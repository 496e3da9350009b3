/*
 * Updates node trees once per frame and turns a MeshGeometry into the renderer's batch record.
 * UpdateNode recurses depth first, so each child reads its parent's world from the same frame.
 * Bind loads a store mesh into the geometry. Fill and FillChildren then copy the shared buffer
 * references and each node's world into one renderer node per MeshNode.
 */
#include "meshes/mesh_node.h"

#include <algorithm>

DS_AnimationBase::~DS_AnimationBase() = default;

MeshNode::MeshNode() = default;
MeshNode::~MeshNode() = default;
MeshNode::MeshNode(MeshNode&&) noexcept = default;
MeshNode& MeshNode::operator=(MeshNode&&) noexcept = default;

void UpdateNode(MeshNode& node, const gw::Matrix* parent) {
  if (node.animation) {
    node.animation->Animate(node);
  } else {
    node.world = node.base;
  }
  // The parent is applied after the node's own matrix because row vectors compose left to right; a
  // root call passes null and keeps world as computed.
  if (parent != nullptr) node.world = node.world * *parent;
  for (const std::unique_ptr<MeshNode>& child : node.children) UpdateNode(*child, &node.world);
}

void MeshGeometry::Bind(gw::gfx::TexturePtr newTexture, const std::shared_ptr<const MeshRecord>& mesh) {
  texture = std::move(newTexture);
  if (mesh) {
    primitiveCount = mesh->faceCount;
    indexBuffer = mesh->indexBuffer;
    vertexCount = mesh->vertexCount;
    vertexBuffer = mesh->vertexBuffer;
    root.radius = mesh->radius;
    root.centre = mesh->centre;
  } else {
    primitiveCount = 0;
    indexBuffer.reset();
    vertexCount = 0;
    vertexBuffer.reset();
    root.radius = 0;
    root.centre = {};
  }
  // This is set on both branches, so even an emptied geometry no longer reports the default
  // triangle strip.
  primitiveType = gw::gfx::PrimitiveType::TriangleList;
}

namespace {

template <class Nodes, class Get>
void FillNodes(const MeshGeometry& g, const Nodes& nodes, Get get, float alpha, gw::NodeMeshGeometry& out) {
  out.translucent = g.translucent;
  out.alpha = std::clamp(alpha, 0.0f, 1.0f);
  // Translucency and alpha are written before this test, so an undrawable batch still carries
  // them, with zero nodes.
  if (!g.Drawable()) {
    out.nodes.clear();
    return;
  }
  // Shrinking with resize keeps the capacity, so frames with a steady count do not reallocate;
  // every entry is overwritten below.
  out.nodes.resize(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const MeshNode& node = get(nodes[i]);
    gw::MeshNode& n = out.nodes[i];
    n.mesh.vertices = g.vertexBuffer;
    n.mesh.indices = g.indexBuffer;
    n.mesh.format = gw::gfx::kVertexPNT;
    n.mesh.primitive = g.primitiveType;
    n.mesh.vertexCount = g.vertexCount;
    n.mesh.primitiveCount = g.primitiveCount;
    n.mesh.texture = g.texture;
    n.mesh.world = node.world;
    n.counterClockwise = node.front;
  }
}

}  // namespace

void MeshGeometry::Fill(const std::vector<MeshNode*>& nodes, float alpha, gw::NodeMeshGeometry& out) const {
  FillNodes(*this, nodes, [](const MeshNode* n) -> const MeshNode& { return *n; }, alpha, out);
}

void MeshGeometry::FillChildren(float alpha, gw::NodeMeshGeometry& out) const {
  FillNodes(*this, root.children, [](const std::unique_ptr<MeshNode>& n) -> const MeshNode& { return *n; }, alpha,
            out);
}
