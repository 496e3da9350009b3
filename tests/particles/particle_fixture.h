#pragma once
// What particle tests need around a generator:
//   - Bytes: hand-written stream blocks (the common object block, the generator and
//     texture generator blocks), on the shared stream byte builder;
//   - ReadKind / WriteKind: a kind read from or written to the stream without the registry;
// (the scopes, scenes and pictures come from testing/particle_scene.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/stream_bytes.h"
#include "testing/particle_scene.h"

namespace ptest {

class Bytes final : public gw::test::StreamBytesOf<Bytes> {
 public:
  Bytes& Vec(float x, float y, float z) { return F(x).F(y).F(z); }
  // The common object block, version 3, with the default timeline.
  Bytes& ObjectBlock(std::u16string name = u"Particles") {
    return Str(u"DS_ABObj_Constructor").U32(3).Str(std::move(name)).U32(100)
        .Str(u"DS_TimeLineControl").U32(1).I32(0).I32(0).U32(100).U32(100).U32(100).U32(100)
        .U32(50).U32(50).U32(0);
  }
  struct Generator {
    uint32_t version = 3;
    std::vector<float> emitters;  // x, y, z per emitter
    uint32_t lifetime = 4, rate = 10, size = 8, speed = 20;
    int32_t emitting = 1;
  };
  Bytes& GeneratorBlock(const Generator& g) {
    Str(u"DS_ParticleGenerator").U32(g.version);
    if (g.version >= 2) {
      U32(static_cast<uint32_t>(g.emitters.size() / 3));
      for (float v : g.emitters) F(v);
    }
    if (g.version >= 3) U32(g.lifetime).U32(g.rate).U32(g.size).U32(g.speed).I32(g.emitting);
    return ObjectBlock();
  }
  struct Tex {
    uint32_t version = 3;
    std::vector<std::pair<std::u16string, int64_t>> textures = {{u"C:\\dot.png", 7}};
    std::u16string effectModule = u"common_res.dll";
    int64_t effectNumber = 114;
    uint32_t color = 0x00FF8040, transparency = 50, color2 = 0x00102030, transparency2 = 0;
    int32_t blendMode = 3, flipVertical = 1, flipHorizontal = 0, textureMode = 0;
    Generator generator;
  };
  Bytes& TexBlock(const Tex& t) {
    Str(u"DS_TexParticleGenerator").U32(t.version).U32(static_cast<uint32_t>(t.textures.size()));
    for (const auto& [name, number] : t.textures) Link(name, number);
    Link(t.effectModule, t.effectNumber).U32(t.color).U32(t.transparency).U32(t.color2).U32(t.transparency2);
    I32(t.blendMode);
    if (t.version >= 2) I32(t.flipVertical).I32(t.flipHorizontal);
    if (t.version >= 3) I32(t.textureMode);
    return GeneratorBlock(t.generator);
  }
};

// Reads `bytes` (class name, version, the kind's blocks) into a default `Kind`; `left`
// receives the unread byte count. Throws gw::HResultException on bad input.
template <class Kind>
std::unique_ptr<Kind> ReadKind(const std::vector<uint8_t>& bytes, size_t* left = nullptr) {
  auto kind = std::make_unique<Kind>();
  const size_t rest = gw::test::ReadAs(*kind, bytes);
  if (left != nullptr) *left = rest;
  return kind;
}

inline std::vector<uint8_t> WriteKind(DS_IOF_Item& item) { return gw::test::WriteTagged(item); }

}  // namespace ptest
