#pragma once
// A link to a shader effect (built-in effects: "common_res.dll" and the effect's number).
#include "doc/store/ds_file_link3.h"

class DS_HLSLEffectFile : public DS_FileLink3 {
 public:
  using DS_FileLink3::DS_FileLink3;
};
