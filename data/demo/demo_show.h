#pragma once
// The demo show built into the saver: made at build time from our own generated pictures
// and music (tools/demogen, data/demo/demo_show.json). The saver hands it to
// gw::res::SetEmbeddedShow, so that it plays whenever no show is appended to the executable.
#include <cstdint>
#include <span>

namespace gw::demo {

// The compiled show (object stream), in static storage for the life of the process.
std::span<const uint8_t> DemoShowBytes();

}  // namespace gw::demo
