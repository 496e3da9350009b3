#pragma once
// The textures and meshes of resource links carried inside objects (the drifting meshes),
// shared per store: the same link answers the same texture and the same mesh record.
//
// A link that names a module with such a resource takes the module's; otherwise its own
// bytes. A link that only names a file on disk yields nothing: a show never makes the saver
// open a file by a name it carries.
#include <memory>

#include "doc/resource_link.h"
#include "doc/store/mesh_record.h"
#include "platform/gfx/resources.h"

class DS_DocResManager;

namespace gw {

// Null when there is no store, no device or nothing to make.
gfx::TexturePtr LinkTexture(DS_DocResManager* store, const ResourceLink& link);
std::shared_ptr<const MeshRecord> LinkMesh(DS_DocResManager* store, const ResourceLink& link);

}  // namespace gw
