/*
 * Exercises WriteProject and ReadProject. Writing turns a root object and a resource table into
 * bytes that begin with the stream header. Reading fills objects the caller supplies and reports
 * failure as a returned gw::Error instead of a thrown exception. RegisterTestClasses runs first so
 * the reader can create the test classes by name. Failures carry kE_MediaNotFound and a message
 * naming the byte offset and, where known, the class.
 */
#include <gtest/gtest.h>

#include "doc/read_project.h"
#include "doc/stream_writer.h"
#include "testing/doc_test_classes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A slide standing in for the root and a light standing in for the resource table.
TEST(Project, WritesAndReadsHeaderRootAndResources) {
  doctest::RegisterTestClasses();
  doctest::TestSlide root;
  root.background = std::make_unique<doctest::TestLight>();
  root.objects.push_back(doctest::MakeFullObject(2));
  doctest::TestLight resources;
  resources.picture = u"BUFFER";
  const Bytes bytes = gw::WriteProject(root, resources);
  ASSERT_GT(bytes.size(), 26u);
  // These are the three marker bytes, the header length 11 of "QTK v 4.0.0", then both bytes of
  // its first UTF-16 unit.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFE, 0xFF, 0x0B, 'Q', 0}));

  doctest::TestSlide root2;
  doctest::TestLight resources2;
  const gw::Error error = gw::ReadProject(bytes.data(), bytes.size(), root2, resources2);
  EXPECT_EQ(error.code, gw::kS_OK) << error.message;
  EXPECT_EQ(resources2.picture, u"BUFFER");
  // Writing back what was read must reproduce the original bytes exactly.
  EXPECT_EQ(gw::WriteProject(root2, resources2), bytes);
}

TEST(Project, BadStreamsComeBackAsTheMediaError) {
  doctest::RegisterTestClasses();
  doctest::TestSlide root;
  doctest::TestLight resources;

  gw::Error empty = gw::ReadProject(nullptr, 0, root, resources);
  EXPECT_EQ(empty.code, gw::kE_MediaNotFound);

  // A background whose class no registry knows, in a stream that otherwise reads cleanly.
  gw::StreamWriter w;
  w.WriteString(u"QTK v 4.0.0");
  w.WriteString(u"TestSlide");
  w.WriteUInt32(5);
  w.WriteFloat(3.0f);
  w.WriteString(u"Nope");
  w.WriteUInt32(1);
  // The offset just past the unknown class's name and version is the position the error message
  // must report.
  const size_t behindUnknown = w.Size();
  w.WriteUInt32(0);  // no objects
  w.WriteString(u"TestLight");
  w.WriteUInt32(1);
  w.WriteFloat(1.0f);
  w.WriteString(u"");
  gw::Error unknown = gw::ReadProject(w.Bytes().data(), w.Size(), root, resources);
  EXPECT_EQ(unknown.code, gw::kE_MediaNotFound);
  EXPECT_NE(unknown.message.find("unknown class \"Nope\" ending at byte offset " +
                                 std::to_string(behindUnknown)),
            std::string::npos)
      << unknown.message;

  // Cut before the resource table ends.
  gw::Error truncated = gw::ReadProject(w.Bytes().data(), w.Size() - 1, root, resources);
  // Dropping the last byte cuts the resource table's final empty string, so the message names
  // TestLight.
  EXPECT_EQ(truncated.code, gw::kE_MediaNotFound);
  EXPECT_NE(truncated.message.find("byte offset"), std::string::npos) << truncated.message;
  EXPECT_NE(truncated.message.find("TestLight"), std::string::npos) << truncated.message;
}

}  // namespace
