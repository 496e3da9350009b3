#pragma once
// How the process's heap treats large blocks. A saver runs for hours and keeps freeing and
// making screen-sized blocks (render targets, pictures, the GL driver's storage behind them).
// By default the C library raises its threshold for mapping large blocks each time such a
// block is freed, after which they come from the heap, where the gaps they leave fragment it
// and are never given back: resident memory then grows pass after pass with nothing leaked.
// A fixed threshold keeps large blocks mapped on their own and returned when freed.
namespace gw {

// Blocks of this many bytes and more are mapped on their own.
inline constexpr int kLargeBlockBytes = 128 * 1024;

// Fixes the threshold (call once at start, before large blocks are made). Does nothing where
// the C library has no such setting.
void KeepLargeBlocksReturnable();

}  // namespace gw
