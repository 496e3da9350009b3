// File links: keys, the process-wide counter, stream and JSON form, controls and undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "doc/json_archive.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "doc/store/ds_file_link3.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "doc/store/ds_image_file_link.h"
#include "doc/store/ds_mesh_file.h"
#include "doc/store/referenced_keys.h"
#include "doc/resource_link.h"
#include "params/media_control.h"

namespace {

// Counts OnChange calls, so the tests can tell which operations notify a link's controls.
struct Counter final : MediaControl {
  int changes = 0;
  void OnChange(MediaControl*) override { ++changes; }
};

// A link with a module name is keyed by module and id, and its path is ignored.
TEST(FileLink, KeysFromLinksModulesAndPaths) {
  ResourceLink module;
  module.resourceId = -3;
  module.moduleName = u"common_res.dll";
  module.path = u"ignored";
  EXPECT_EQ(gw::KeyFromResourceLink(module), (ResourceKey{u"common_res.dll", -3}));
  EXPECT_EQ(gw::KeyFromModule(u"common_res.dll", 63), (ResourceKey{u"common_res.dll", 63}));

  ResourceLink frame;
  // The name BUFFER is not read from disk: each call takes the next value of the process-wide
  // counter, so two calls give consecutive numbers.
  frame.path = u"BUFFER";
  const ResourceKey a = gw::KeyFromResourceLink(frame), b = gw::KeyFromResourceLink(frame);
  EXPECT_EQ(a.name, u"BUFFER");
  EXPECT_EQ(b.number, a.number + 1);

  const auto file = std::filesystem::temp_directory_path() / "gw_link_time.png";
  std::ofstream(file) << "x";
  // The modification time is set to now, so the key number, taken from that time, is past the
  // bound below.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now());
  const ResourceKey fromPath = gw::KeyFromPath(gw::FromUtf8(file.string()));
  EXPECT_GT(fromPath.number, 1600000000);  // seconds since 1970
  std::filesystem::remove(file);
  // A path that cannot be found gets the number 0.
  EXPECT_EQ(gw::KeyFromPath(u"/no/such/file.png").number, 0);
}

TEST(FileLink, StreamAndJsonCarryNameThenNumber) {
  DS_MeshFile link(u"common_res.dll", 68);
  gw::StreamWriter w;
  gw::StreamWriterArchive out(w);
  link.Serialize(out, "mesh");
  // The stream form is the name string followed by a 64-bit number, with no field name.
  gw::StreamWriter expected;
  expected.WriteString(u"common_res.dll");
  expected.WriteInt64(68);
  EXPECT_EQ(w.Bytes(), expected.Bytes());

  DS_HLSLEffectFile read;
  Counter watcher;
  // A watcher is attached before reading to show that deserialising does not notify controls.
  read.AddControl(&watcher);
  ResourceBuffer buffer(w.Bytes().data(), w.Size());
  gw::StreamReaderArchive in(buffer);
  read.Serialize(in, "effect");
  EXPECT_EQ(read.Key(), link.Key());
  EXPECT_EQ(watcher.changes, 0);  // reading stores silently
  read.RemoveControl(&watcher);

  gw::JsonWriterArchive json;
  json.BeginRecord(nullptr);
  link.Serialize(json, "mesh");
  json.EndRecord();
  EXPECT_NE(json.Text(-1).find(R"("mesh":{"name":"common_res.dll","number":68})"), std::string::npos) << json.Text(-1);
}

// Loading decodes ahead the pictures of the keys read while a show is read: each key once, in
// the order first named, and only inside the collecting scope.
TEST(FileLink, KeysReadAreCollectedOnceInTheOrderFirstNamed) {
  gw::StreamWriter w;
  gw::StreamWriterArchive out(w);
  // The b.png key is written twice, to show that duplicates are collected once.
  for (DS_ImageFileLink link : {DS_ImageFileLink(u"b.png", 2), DS_ImageFileLink(u"a.png", 1), DS_ImageFileLink(u"b.png", 2)}) {
    link.Serialize(out, "picture");
  }
  const auto readAll = [&w] {
    ResourceBuffer buffer(w.Bytes().data(), w.Size());
    gw::StreamReaderArchive in(buffer);
    for (int i = 0; i < 3; ++i) DS_ImageFileLink().Serialize(in, "picture");
  };
  // Collecting scopes nest, and only the innermost one alive receives keys.
  gw::ReferencedKeys outer;
  {
    gw::ReferencedKeys inner;
    readAll();
    EXPECT_EQ(inner.keys(), (std::vector<ResourceKey>{{u"b.png", 2}, {u"a.png", 1}}));
  }
  EXPECT_TRUE(outer.keys().empty());  // the inner scope collected them
  // Once the inner scope has ended, the outer one collects again.
  readAll();
  EXPECT_EQ(outer.keys().size(), 2u);
}

TEST(FileLink, ControlsHearSetAndUndoRestores) {
  DS_ImageFileLink link(u"common_res.dll", 5);
  Counter watcher;
  link.AddControl(&watcher);
  // Each Set notifies the watcher and adds one undo entry.
  link.Set({u"a.png", 1}, nullptr);
  link.Set({u"b.png", 2}, nullptr);
  EXPECT_EQ(watcher.changes, 2);
  ASSERT_EQ(link.UndoControl().History().size(), 2u);
  // Undo also notifies, so the watcher count goes to 3.
  EXPECT_TRUE(link.UndoControl().Undo());
  EXPECT_EQ(link.Key(), (ResourceKey{u"a.png", 1}));
  EXPECT_EQ(watcher.changes, 3);
  // A silent load is mirrored, not recorded.
  link.Load({u"c.png", 3});
  link.Set({u"d.png", 4}, nullptr);
  EXPECT_TRUE(link.UndoControl().Undo());
  EXPECT_EQ(link.Key(), (ResourceKey{u"c.png", 3}));

  // Copies take the key, not the controls.
  DS_ImageFileLink copy(link);
  EXPECT_EQ(copy.Key(), link.Key());
  EXPECT_EQ(copy.ControlCount(), 1u);  // its own undo control only
  link.RemoveControl(&watcher);
}

}  // namespace
