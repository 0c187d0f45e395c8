#pragma once
// How the process keeps its memory.

namespace vireo {

// Buffers of a megabyte or more (decoded pictures, video frames, blurred copies) are
// mapped apart from the heap, so that freeing one hands its pages back at once. The
// allocator otherwise raises its threshold to the largest buffer freed so far and carves
// later ones from the heap, where they leave holes that it keeps: every round of a page
// and a player left megabytes behind. Idempotent.
void mapLargeBuffersApart();

// At most two heap arenas for the whole process, set before any other thread allocates.
// Every thread that allocates (picture decoders, the network, the player's engine threads)
// otherwise gets an arena of its own, and what is freed in one stays there: over an evening
// of pages and plays the process kept some 70 MB freed but unreturned. Idempotent.
void limitArenas();

}  // namespace vireo
