#pragma once
// How the process keeps its memory.

class QImage;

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

// Hands the heap's free pages back to the system, on a pool thread (the caller never
// waits). A closed page frees its widgets, pixmaps and texts all over the UI thread's
// heap, and the holes they leave stay resident: over an evening of pages the classic home
// kept 10 to 30 MB more that way, more or less by chance. Asked on the UI thread, it runs
// once that thread has gone kQuietBeforeReturnMs without asking again; calls made while
// one runs are folded into one more after it.
void returnFreedMemorySoon();
// How long the UI thread must go without asking before the hand-back runs.
inline constexpr int kQuietBeforeReturnMs = 1000;
// Hand-backs finished so far, for tests and profiling.
int freedMemoryReturns();

// Lets go of `image`. When this is its last holder and it is mapped apart, it goes on a
// low-priority thread of its own: unmapping a decoded cover (and telling every core to
// forget its pages) took the UI thread up to a millisecond, inside a key's frame. Called
// from the UI thread; elsewhere, or once the application has gone, it goes here.
void releaseApart(QImage&& image);
// Pictures released apart so far, for tests.
int picturesReleasedApart();

}  // namespace vireo
