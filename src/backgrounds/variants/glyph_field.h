#pragma once
// The falling-glyph field of the matrix-code background: C × R cells over the screen, fed
// column by column from runs of random glyphs, with highlighted heads, fading tails and
// spinning cells. It advances once per drawn frame (not by time) and lists the glyphs to
// draw. Pure logic on the shared random generator (gw::rand): no device.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw {

class GlyphField {
 public:
  // Cells beyond this are not made: a tiny cell size on a large screen takes a larger
  // effective cell size instead (see Build).
  static constexpr uint64_t kMaxCells = 1u << 17;

  enum class GlyphState : uint8_t { kNormal, kHighlighted, kFading };

  struct Cell {
    int glyph = 0;  // 0: empty, else 1 ... N
    int counter = 0;
    bool changed = false;
    bool spinner = false;
  };
  struct Column {
    int remaining = 0;
    int delay = 0;
    int writeRow = -1;  // -1: fed at the top, scrolling down
  };
  // One glyph of the frame's draw list.
  struct Glyph {
    uint32_t column, row;
    int glyph;
    GlyphState state;
  };

  struct Settings {
    uint32_t density = 20;     // 1 ... 100
    uint32_t spinners = 50;    // spinner count
    int highlight = 0;         // non-zero: random glyphs light up
    int startStyle = 2;        // 0: runs start at the top, 1: at a random row, else either
    int glyphCount = 2;        // N, the glyphs of the sheet
  };

  // C = W ÷ s + 1 columns, R = H ÷ s + 1 rows (s = 0 counts as 1), everything cleared and
  // the spinners chosen. When C × R would exceed kMaxCells, s grows until it does not.
  void Build(uint32_t screenWidth, uint32_t screenHeight, uint32_t cellSize);
  // One frame: feed, spawn, draw list (kept in Glyphs()).
  void Advance();

  uint32_t Columns() const { return columns_; }
  uint32_t Rows() const { return rows_; }
  uint32_t CellSize() const { return cellSize_; }
  const Cell& At(uint32_t column, uint32_t row) const { return cells_[Index(column, row)]; }
  const std::vector<Glyph>& Glyphs() const { return glyphs_; }
  const std::vector<Column>& ColumnStates() const { return columnStates_; }
  // The k of "a new run starts when rand mod k = 0" for density d.
  static int RunChance(uint32_t density);

  Settings settings;

 private:
  size_t Index(uint32_t column, uint32_t row) const { return size_t{row} * columns_ + column; }
  void ChooseSpinners();
  void Write(uint32_t column, int row, int glyph);
  void Feed();
  void Spawn();
  void ListGlyphs();

  uint32_t columns_ = 0, rows_ = 0, cellSize_ = 1;
  std::vector<Cell> cells_;
  std::vector<Column> columnStates_;
  std::vector<Glyph> glyphs_;
  size_t lastGlyphCount_ = 0;
};

}  // namespace gw
