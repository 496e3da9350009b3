/*
 * A recursive-descent reader that turns the token stream of an X file into an XScene of frames and
 * meshes. Run reads top-level objects. Object dispatches on the identifier and the Context it sits
 * in: it keeps Frame, Mesh, FrameTransformMatrix, MeshNormals and MeshTextureCoords, and skips
 * everything else by brace counting, including templates and references. Every '{' goes through
 * Enter and every '}' decrements depth_, so the nesting limit holds across both parsed and skipped
 * blocks. Vertex and corner totals run across all meshes, so the file-wide limits apply to their
 * sum.
 */
#include "platform/mesh/xfile_parser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/mesh/xfile_error.h"

namespace gw::mesh {
namespace {

// Where a data object sits decides which of its children matter.
enum class Context { Top, Frame, Mesh, Leaf };

// Holds references to the tokenizer and the limits and builds scene_, which Run moves out when it
// reaches the end of the tokens.
class Parser {
 public:
  Parser(XTokenizer& tokens, const XParseLimits& limits) : t_(tokens), limits_(limits) {}

  XScene Run() {
    for (;;) {
      SkipSeparators();
      const XToken tok = t_.Next();
      switch (tok.kind) {
        // scene_ is moved out here, so only the first Run on a Parser returns the full scene.
        case XTokenKind::End: return std::move(scene_);
        case XTokenKind::Template: SkipTemplate(); break;
        // Top-level objects have no parent frame (-1) and no mesh.
        case XTokenKind::Name: Object(tok, Context::Top, -1, nullptr); break;
        case XTokenKind::OBrace:  // a reference at the top: nothing to load
          Enter(tok);
          SkipBlock();
          break;
        default: Fail("unexpected token at the top level", tok);
      }
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what, const XToken& at) const {
    throw XFormatError(what, at.offset);
  }

  void SkipSeparators() {
    // Separators carry nothing the parser keeps, so they are dropped before each value or object.
    while (t_.Peek().kind == XTokenKind::Comma || t_.Peek().kind == XTokenKind::Semicolon) {
      t_.Next();
    }
  }

  void Enter(const XToken& brace) {
    // Counts every opened brace, whether its object is parsed or skipped. The matching decrement
    // is in SkipBlock or Children.
    if (++depth_ > limits_.maxDepth) Fail("objects nested too deeply", brace);
  }

  // Consumes tokens up to the brace closing the one just entered.
  void SkipBlock() {
    // level counts the braces open inside the skipped block, starting with the one already
    // entered; depth_ moves with it.
    for (uint32_t level = 1; level > 0;) {
      const XToken tok = t_.Next();
      if (tok.kind == XTokenKind::OBrace) {
        Enter(tok);
        ++level;
      } else if (tok.kind == XTokenKind::CBrace) {
        --depth_;
        --level;
      } else if (tok.kind == XTokenKind::End) {
        Fail("unexpected end of file inside an object", tok);
      }
    }
  }

  void SkipTemplate() {
    const XToken name = t_.Next();
    if (name.kind != XTokenKind::Name) Fail("expected a template name", name);
    const XToken brace = t_.Next();
    if (brace.kind != XTokenKind::OBrace) Fail("expected '{' after the template name", brace);
    Enter(brace);
    SkipBlock();
  }

  // After the identifier: an optional object name, '{', an optional GUID.
  void Open(const XToken& identifier) {
    XToken tok = t_.Next();
    // An object's own name is optional and is not kept.
    if (tok.kind == XTokenKind::Name) tok = t_.Next();
    if (tok.kind != XTokenKind::OBrace) {
      Fail("expected '{' after '" + std::string(identifier.text) + "'", tok);
    }
    Enter(tok);
    // A GUID after the brace is dropped.
    if (t_.Peek().kind == XTokenKind::Guid) t_.Next();
  }

  uint32_t Count(const char* what) {
    SkipSeparators();
    const XToken tok = t_.Next();
    if (tok.kind != XTokenKind::Integer) Fail(std::string("expected ") + what, tok);
    // Rejects counts that are negative or do not fit in 32 bits.
    if (tok.integer < 0 || tok.integer > 0xFFFFFFFFll) Fail(std::string("bad ") + what, tok);
    return static_cast<uint32_t>(tok.integer);
  }

  float Float(const char* what) {
    SkipSeparators();
    const XToken tok = t_.Next();
    // Integer tokens are accepted as well, and the value is taken from `real` for both kinds.
    if (tok.kind != XTokenKind::Float && tok.kind != XTokenKind::Integer) {
      Fail(std::string("expected ") + what, tok);
    }
    const float f = static_cast<float>(tok.real);
    // A finite double can still overflow to infinity in the float cast, so the check comes after
    // it.
    if (!std::isfinite(f)) Fail(std::string("non-finite ") + what, tok);
    return f;
  }

  // Reserve room for `count` items of at least `minBytes` each, but never more than the
  // bytes left could hold.
  template <typename V>
  void Reserve(V& v, size_t count, size_t minBytes) {
    // Example: a claimed count of 1000000 with 300 bytes left and minBytes 3 reserves 101 slots.
    // The vector still grows if the data really holds more.
    v.reserve(std::min(count, t_.remaining() / minBytes + 1));
  }

  // The rest of an object after its own data: child objects and references until '}'.
  void Children(Context ctx, int frame, XMesh* mesh) {
    for (;;) {
      SkipSeparators();
      const XToken tok = t_.Next();
      switch (tok.kind) {
        // This '}' closes the object that Open entered, undoing its depth.
        case XTokenKind::CBrace: --depth_; return;
        case XTokenKind::Name: Object(tok, ctx, frame, mesh); break;
        case XTokenKind::OBrace:
          Enter(tok);
          SkipBlock();
          break;
        case XTokenKind::End: Fail("unexpected end of file inside an object", tok);
        default: Fail("unexpected data inside an object", tok);
      }
    }
  }

  void Object(const XToken& identifier, Context ctx, int frame, XMesh* mesh) {
    const std::string_view id = identifier.text;
    Open(identifier);
    // Frames and meshes count only at the top or inside a frame; a Mesh nested in a Mesh, for
    // example, is skipped.
    const bool geometryLevel = ctx == Context::Top || ctx == Context::Frame;
    if (geometryLevel && id == "Frame") {
      if (scene_.frames.size() >= limits_.maxFrames) Fail("too many frames", identifier);
      // The new frame's parent is the enclosing frame, or -1 at the top, so parents always come
      // before their children in `frames`.
      scene_.frames.push_back(XFrame{frame, Matrix{}});
      Children(Context::Frame, static_cast<int>(scene_.frames.size()) - 1, nullptr);
    } else if (geometryLevel && id == "Mesh") {
      MeshBody(identifier, frame);
    } else if (ctx == Context::Frame && id == "FrameTransformMatrix") {
      Matrix m;
      // Sixteen floats in row order, stored as m[row][col].
      for (auto& row : m.m) {
        for (float& v : row) v = Float("matrix element");
      }
      // Context::Frame is only passed together with the index of an existing frame.
      scene_.frames[static_cast<size_t>(frame)].transform = m;
      Children(Context::Leaf, -1, nullptr);  // nothing more is expected; skip what there is
    } else if (ctx == Context::Mesh && id == "MeshNormals") {
      // In Context::Mesh, `mesh` points at the mesh that MeshBody is filling.
      NormalsBody(identifier, *mesh);
    } else if (ctx == Context::Mesh && id == "MeshTextureCoords") {
      TextureCoordsBody(identifier, *mesh);
    } else {
      // Unknown or misplaced objects are skipped whole, children included.
      SkipBlock();
    }
  }

  void MeshBody(const XToken& at, int frame) {
    if (scene_.meshes.size() >= limits_.maxMeshes) Fail("too many meshes", at);
    XMesh mesh;
    mesh.frame = frame;
    const uint32_t nVertices = Count("vertex count");
    // totalVertices_ never exceeds maxVertices, so the subtraction cannot wrap; the limit applies
    // across all meshes.
    if (nVertices > limits_.maxVertices - totalVertices_) {
      Fail("more than " + std::to_string(limits_.maxVertices) +
               " vertices (indices are 16-bit)", at);
    }
    totalVertices_ += nVertices;
    Reserve(mesh.positions, nVertices, 3);
    for (uint32_t i = 0; i < nVertices; ++i) {
      const float x = Float("vertex coordinate");
      const float y = Float("vertex coordinate");
      const float z = Float("vertex coordinate");
      mesh.positions.push_back({x, y, z});
    }
    const uint32_t nFaces = Count("face count");
    // Every face needs at least three corners, so more faces than a third of the remaining corner
    // budget cannot fit. Example: with 10 corners left, at most 3 faces are allowed.
    if (nFaces > (limits_.maxCorners - totalCorners_) / 3) Fail("too many faces", at);
    Reserve(mesh.faceSizes, nFaces, 4);
    Reserve(mesh.corners, size_t{nFaces} * 3, 1);
    for (uint32_t f = 0; f < nFaces; ++f) {
      SkipSeparators();
      // This is the offset of the count token, so an error points at the face's size.
      const size_t sizeOffset = t_.Peek().offset;
      const uint32_t k = Count("face corner count");
      if (k < 3) throw XFormatError("face with fewer than three corners", sizeOffset);
      // The exact check, made face by face, against the corners still allowed.
      if (k > limits_.maxCorners - totalCorners_) throw XFormatError("too many faces", sizeOffset);
      totalCorners_ += k;
      mesh.faceSizes.push_back(k);
      for (uint32_t j = 0; j < k; ++j) {
        SkipSeparators();
        const size_t offset = t_.Peek().offset;
        const uint32_t index = Count("face index");
        // Indices are local to this mesh, so they are checked against its own vertex count.
        if (index >= nVertices) throw XFormatError("face index out of range", offset);
        mesh.corners.push_back(index);
      }
    }
    // Children run before the mesh is stored, so MeshNormals and MeshTextureCoords fill it in
    // place.
    Children(Context::Mesh, frame, &mesh);
    scene_.meshes.push_back(std::move(mesh));
  }

  // Normals are read for their indices: a position used with different normals becomes
  // separate vertices. Their values are not kept, since the normals are recomputed.
  void NormalsBody(const XToken& at, XMesh& mesh) {
    const uint32_t nNormals = Count("normal count");
    for (uint32_t i = 0; i < nNormals; ++i) {
      for (int c = 0; c < 3; ++c) Float("normal coordinate");
    }
    const uint32_t nFaces = Count("normal face count");
    // Normal faces must match mesh faces one to one, so that normalCorners lines up with corners.
    if (nFaces != mesh.faceSizes.size()) Fail("MeshNormals has a different face count", at);
    std::vector<uint32_t> normalCorners;
    normalCorners.reserve(mesh.corners.size());
    for (uint32_t f = 0; f < nFaces; ++f) {
      SkipSeparators();
      const size_t sizeOffset = t_.Peek().offset;
      if (Count("normal face size") != mesh.faceSizes[f]) {
        throw XFormatError("MeshNormals face differs in size from the mesh face", sizeOffset);
      }
      for (uint32_t j = 0; j < mesh.faceSizes[f]; ++j) {
        SkipSeparators();
        const size_t offset = t_.Peek().offset;
        const uint32_t index = Count("normal index");
        if (index >= nNormals) throw XFormatError("normal index out of range", offset);
        normalCorners.push_back(index);
      }
    }
    // The mesh's normal data is assigned only once every index has been read.
    mesh.normalCorners = std::move(normalCorners);
    mesh.normalCount = nNormals;
    Children(Context::Leaf, -1, nullptr);
  }

  void TextureCoordsBody(const XToken& at, XMesh& mesh) {
    const uint32_t n = Count("texture coordinate count");
    // There is one coordinate pair per position. AppendMesh indexes uvs by position, so copies
    // made for normals share their source's pair.
    if (n != mesh.positions.size()) {
      Fail("MeshTextureCoords count differs from the vertex count", at);
    }
    std::vector<Vec2> uvs;
    uvs.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      const float u = Float("texture coordinate");
      const float v = Float("texture coordinate");
      uvs.push_back({u, v});
    }
    mesh.uvs = std::move(uvs);
    Children(Context::Leaf, -1, nullptr);
  }

  // These are references, not owned members; the Parser lives only inside ParseXFile.
  XTokenizer& t_;
  const XParseLimits& limits_;
  XScene scene_;
  // The number of braces currently open, checked against maxDepth in Enter.
  uint32_t depth_ = 0;
  // Running totals across all meshes of the file.
  uint32_t totalVertices_ = 0;
  uint32_t totalCorners_ = 0;
};

}  // namespace

XScene ParseXFile(XTokenizer& tokens, const XParseLimits& limits) {
  // Each call gets a fresh Parser, so depth and totals start at zero.
  return Parser(tokens, limits).Run();
}

}  // namespace gw::mesh
