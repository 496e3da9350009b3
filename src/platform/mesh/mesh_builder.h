#pragma once
// Flattens the meshes of an X file into one mesh record, as a loader that merges a whole
// file does: frame transforms applied, polygons fanned into triangles, vertices split where
// a position is used with different normals, normals recomputed, unused vertices dropped,
// bounding sphere taken.
#include "platform/mesh/mesh_data.h"
#include "platform/mesh/xfile_parser.h"

namespace gw::mesh {

// Throws XFormatError (no offset) when the result would not fit the record: no faces, or
// more than 65535 vertices after splitting.
MeshData BuildMesh(const XScene& scene);

}  // namespace gw::mesh
