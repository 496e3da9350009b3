// Loading a grid mesh of n x n quads (the size of a detailed leaf or clock face, and larger)
// from its text, binary and MSZIP-compressed forms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/mesh/load_mesh.h"
#include "platform/mesh/xfile_writer.h"

namespace {

using gw::mesh::test::BinaryXWriter;

// Vertex coordinates and quad faces of a grid, laid out as the mesh file's lists.
struct Grid {
  std::vector<double> xyz;
  std::vector<uint32_t> faces;  // nFaces, then 4;a,b,c,d per quad
  uint32_t vertices = 0;
};

// An n × n grid has (n + 1)² vertices and n² quads; n = 32 gives 1089 vertices, and faces holds 1
// + 5 × 1024 = 5121 values.
Grid MakeGrid(int n) {
  Grid g;
  const int side = n + 1;
  g.vertices = static_cast<uint32_t>(side * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Spacing is 0.125; z is a small ripple of ((x × 7 + y × 3) mod 11) × 0.01, so it stays
      // within 0 to 0.10.
      g.xyz.insert(g.xyz.end(), {x * 0.125, y * 0.125, ((x * 7 + y * 3) % 11) * 0.01});
    }
  }
  g.faces.push_back(static_cast<uint32_t>(n * n));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const uint32_t a = static_cast<uint32_t>(y * side + x);
      // Corners are a, a + side, a + side + 1, a + 1; with n = 2 (side 3) and a = 0 that gives 0,
      // 3, 4, 1.
      g.faces.insert(g.faces.end(), {4, a, a + static_cast<uint32_t>(side),
                                     a + static_cast<uint32_t>(side) + 1, a + 1});
    }
  }
  return g;
}

std::vector<uint8_t> TextFile(const Grid& g) {
  std::string s = "xof 0302txt 0032\nMesh Grid {\n" + std::to_string(g.vertices) + ";\n";
  for (size_t i = 0; i < g.xyz.size(); i += 3) {
    s += std::to_string(g.xyz[i]) + ";" + std::to_string(g.xyz[i + 1]) + ";" +
         std::to_string(g.xyz[i + 2]) + (i + 3 < g.xyz.size() ? ";,\n" : ";;\n");
  }
  s += std::to_string(g.faces[0]) + ";\n";
  // Steps over the five-value records after the count; faces[i] is always 4, so it is written as a
  // literal.
  for (size_t i = 1; i < g.faces.size(); i += 5) {
    s += "4;" + std::to_string(g.faces[i + 1]) + "," + std::to_string(g.faces[i + 2]) + "," +
         std::to_string(g.faces[i + 3]) + "," + std::to_string(g.faces[i + 4]) +
         (i + 5 < g.faces.size() ? ";,\n" : ";;\n");
  }
  s += "}\n";
  return {s.begin(), s.end()};
}

std::vector<uint8_t> BinaryFile(const Grid& g) {
  BinaryXWriter w;
  // The binary form writes the vertex count, the flat coordinates, then faces with its leading
  // count, in the same order as the text.
  w.Object("Mesh", "Grid").Integers({g.vertices}).Floats(g.xyz).Integers(g.faces).Close();
  return w.File();
}

void Load(benchmark::State& state, const std::vector<uint8_t>& file, uint32_t faces) {
  for (auto _ : state) {
    gw::mesh::MeshData m;
    gw::Error e;
    if (!gw::mesh::LoadMesh(file, 32, &m, &e)) state.SkipWithError(e.message.c_str());
    benchmark::DoNotOptimize(m.radius);
  }
  // Bytes processed is iterations × file size, giving a throughput in the report.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  // Each quad counts as two triangles, so n = 128 gives 16 384 quads and 32 768 triangles.
  state.counters["triangles"] = 2.0 * faces;
}

void BM_LoadText(benchmark::State& state) {
  const Grid g = MakeGrid(static_cast<int>(state.range(0)));
  Load(state, TextFile(g), g.faces[0]);
}
void BM_LoadBinary(benchmark::State& state) {
  const Grid g = MakeGrid(static_cast<int>(state.range(0)));
  Load(state, BinaryFile(g), g.faces[0]);
}
void BM_LoadTzip(benchmark::State& state) {
  const Grid g = MakeGrid(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> text = TextFile(g);
  // The tzip form is the text file's body compressed with MSZIP.
  Load(state, gw::mesh::test::MsZipFile(gw::mesh::test::BodyOf(text), "tzip"), g.faces[0]);
}

// Argument n is the grid side in quads: 32 and 128.
BENCHMARK(BM_LoadText)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBinary)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTzip)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
