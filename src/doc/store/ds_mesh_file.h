#pragma once
// A link to an X-file mesh.
#include "doc/store/ds_file_link3.h"

class DS_MeshFile : public DS_FileLink3 {
 public:
  using DS_FileLink3::DS_FileLink3;
};
