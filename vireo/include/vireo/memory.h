#pragma once
// How the process keeps its memory.

namespace vireo {

// Buffers of a megabyte or more (decoded pictures, video frames, blurred copies) are
// mapped apart from the heap, so that freeing one hands its pages back at once. The
// allocator otherwise raises its threshold to the largest buffer freed so far and carves
// later ones from the heap, where they leave holes that it keeps: every round of a page
// and a player left megabytes behind. Idempotent.
void mapLargeBuffersApart();

}  // namespace vireo
