#pragma once
// How renders and blits share out their work: the target is cut into bands of whole rows, each band
// filled by one thread, so every pixel is written by one thread in draw order whatever the thread
// count. Without workers the calling thread fills the bands one after another; the pixels come out
// the same either way.

#include <functional>

namespace engine {

class WorkerPool;

// The pool the bands run on; starts as WorkerPool::Shared(). Null: the calling thread alone.
WorkerPool* RenderWorkers();
void SetRenderWorkers(WorkerPool* pool);

// Rows per band for a target `height` rows high, with or without workers: a band's rows stay in the
// cache while its draws are filled.
int BandRows(int height);
// Runs part(firstRow, lastRow) for every band of `bandRows` rows of a `height`-row target on the
// render workers, and returns when all are done.
void ForEachBand(int height, int bandRows, const std::function<void(int firstRow, int lastRow)>& part);

}  // namespace engine
