/*
 * Advances the cell grid one frame at a time. Feed writes each column's current run into its
 * cells, Spawn starts new runs and lights random glyphs, and ListGlyphs builds the draw list while
 * ageing the cells. Build must run before Advance does anything, because Advance returns early on
 * an empty grid. A cell's counter holds its state: positive counts down highlighted frames, zero
 * is normal, and negative shows the glyph as fading and empties the cell at -1. `changed` marks
 * the cells ListGlyphs still has to age.
 */
#include "backgrounds/variants/glyph_field.h"

#include <algorithm>

#include "base/random.h"

namespace gw {

namespace {
uint32_t Rand() { return static_cast<uint32_t>(gw::rand()); }
}  // namespace

int GlyphField::RunChance(uint32_t d) {
  // A denser setting gives a smaller k, so runs start more often. For example, density 20 gives k
  // = 25: a 1-in-25 chance per idle column per frame.
  if (d < 10) return 85;
  if (d < 15) return 60;
  if (d < 20) return 45;
  if (d < 25) return 25;
  if (d < 30) return 20;
  if (d < 35) return 15;
  if (d < 45) return 10;
  if (d < 50) return 8;
  if (d < 55) return 7;
  if (d <= 64) return 5;
  if (d < 80) return 3;
  if (d < 90) return 2;
  return 1;
}

void GlyphField::Build(uint32_t screenWidth, uint32_t screenHeight, uint32_t cellSize) {
  uint32_t s = std::max(cellSize, 1u);
  while (uint64_t{screenWidth / s + 1} * (screenHeight / s + 1) > kMaxCells) ++s;
  cellSize_ = s;
  columns_ = screenWidth / s + 1;
  rows_ = screenHeight / s + 1;
  cells_.assign(size_t{columns_} * rows_, Cell{});
  columnStates_.assign(columns_, Column{});
  glyphs_.clear();
  lastGlyphCount_ = 0;
  ChooseSpinners();
}

void GlyphField::ChooseSpinners() {
  for (Cell& c : cells_) c.spinner = false;
  if (cells_.empty() || settings.spinners == 0) return;
  // One fewer than the setting is drawn (50 gives 49 picks), and picks may land on the same cell.
  const uint64_t count = std::min<uint64_t>(settings.spinners - 1u, cells_.size());
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t column = Rand() % columns_;
    const uint32_t row = Rand() % rows_;
    cells_[Index(column, row)].spinner = true;
  }
}

void GlyphField::Write(uint32_t column, int row, int glyph) {
  if (row >= static_cast<int>(rows_)) return;
  // A negative row means the column is fed at the top and scrolls.
  if (row < 0) {
    // Scroll the column down by one; a glyph under an empty cell stays and fades.
    for (uint32_t r = rows_ - 1; r > 0; --r) {
      Cell& below = cells_[Index(column, r)];
      const Cell& above = cells_[Index(column, r - 1)];
      if (below.glyph != 0 && above.glyph == 0) {
        below.counter = -1;
      } else {
        below.glyph = above.glyph;
        below.counter = above.counter;
      }
      below.changed = true;
    }
    Cell& top = cells_[Index(column, 0)];
    top.glyph = glyph;
    top.counter = 0;
    top.changed = true;
    return;
  }
  Cell& cell = cells_[Index(column, static_cast<uint32_t>(row))];
  cell.glyph = glyph;
  // A direct write stays highlighted for 1 or 2 frames.
  cell.counter = 1 + static_cast<int>(Rand() % 2);
  cell.changed = true;
}

void GlyphField::Feed() {
  const int n = std::max(settings.glyphCount, 1);
  for (uint32_t c = 0; c < columns_; ++c) {
    Column& col = columnStates_[c];
    if (col.delay > 0) {
      --col.delay;
    } else {
      // The cell is written empty once the run is spent, or when last frame's list already held a
      // glyph for every cell.
      const bool empty = col.remaining <= 0 || lastGlyphCount_ >= cells_.size();
      Write(c, col.writeRow, empty ? 0 : static_cast<int>(Rand() % static_cast<uint32_t>(n)) + 1);
      if (col.remaining > 0) --col.remaining;
      // A writeRow of -1 never changes, so top-fed columns keep scrolling. A column started at a
      // row moves down one row per write until it passes the bottom, after which Write ignores it.
      if (col.writeRow >= 0 && col.writeRow < static_cast<int>(rows_)) ++col.writeRow;
    }
    // Roughly one frame in ten, a column gets a fresh pause of 0 to 8 frames.
    if (Rand() % 10 == 0) col.delay = static_cast<int>(Rand() % 5 + Rand() % 5);
  }
}

void GlyphField::Spawn() {
  if (settings.highlight != 0) {
    const uint32_t range = columns_ / 2 * 10;
    // For example, with 81 columns, range = 400, Rand % 400 / 10 gives 0…39, and times = -1…38.
    const int times = range > 0 ? static_cast<int>(Rand() % range / 10) - 1 : -1;
    for (int i = 0; i < times; ++i) {
      Cell& cell = cells_[Index(Rand() % columns_, Rand() % rows_)];
      // Only glyphs in the normal state are lit, for up to 19 frames.
      if (cell.glyph != 0 && cell.counter == 0) cell.counter = static_cast<int>(Rand() % 20);
    }
  }
  const uint32_t k = static_cast<uint32_t>(RunChance(std::clamp(settings.density, 1u, 100u)));
  for (Column& col : columnStates_) {
    if (col.remaining > 0 || Rand() % k != 0) continue;
    // A new run is 3 to R + 2 cells long, but three times in four it is cancelled at once, leaving
    // only the new pause and start row.
    col.remaining = static_cast<int>(Rand() % rows_) + 3;
    col.delay = static_cast<int>(Rand() % 5 + Rand() % 5);
    if (Rand() % 4 != 0) col.remaining = 0;
    const int randomRow = rows_ / 2 > 0 ? static_cast<int>(Rand() % (rows_ / 2)) : 0;
    switch (settings.startStyle) {
      case 0: col.writeRow = -1; break;
      case 1: col.writeRow = randomRow; break;
      default: col.writeRow = (Rand() % 2 == 1) ? randomRow : -1; break;
    }
  }
  // The spinners are chosen again about once every 500 frames.
  if (Rand() % 500 == 0) ChooseSpinners();
}

void GlyphField::ListGlyphs() {
  glyphs_.clear();
  const int n = std::max(settings.glyphCount, 1);
  for (uint32_t r = 0; r < rows_; ++r) {
    for (uint32_t c = 0; c < columns_; ++c) {
      Cell& cell = cells_[Index(c, r)];
      if (cell.glyph != 0) {
        // The state is read before the counter ages, so the glyph is shown with the counter as it
        // was written.
        const GlyphState state = (cell.counter > 0 || cell.spinner) ? GlyphState::kHighlighted
                                 : cell.counter == 0                ? GlyphState::kNormal
                                                                    : GlyphState::kFading;
        glyphs_.push_back({c, r, cell.glyph, state});
      }
      if (!cell.changed) continue;
      if (cell.counter > 0) {
        --cell.counter;
      } else if (cell.counter < 0) {
        if (cell.counter == -1) cell.glyph = 0;
        ++cell.counter;
      }
      if (cell.spinner && cell.glyph != 0) cell.glyph = static_cast<int>(Rand() % static_cast<uint32_t>(n));
      // A settled cell needs no more visits until something writes it again.
      if (cell.counter == 0 && !cell.spinner) cell.changed = false;
    }
  }
  lastGlyphCount_ = glyphs_.size();
}

void GlyphField::Advance() {
  if (cells_.empty()) return;
  Feed();
  Spawn();
  ListGlyphs();
}

}  // namespace gw
