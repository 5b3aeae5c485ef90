#pragma once

#include <atomic>

class KyRenderHandler;

// The buckets a render sends back, on their way from the renderer kit's threads to the GUI
// thread, and the render's stop state, which the kit's threads read.

// Set once the render is to stop, and never cleared while it runs; cleared when a render starts.
extern std::atomic<int> renderStopped;

// True once the flag is set; sets it when the user has cancelled the progress. Any thread.
bool renderStopRequested();
// The flag, for the kit's render option "render" "stopper_function" (non-zero stops).
int isRenderStopped();

// The bitmap driver's callback, on a kit thread: queues the pixels unless userdata is null (a
// pass that only counts progress), then advances the progress by the bucket's pixels. It always
// answers true: stopping reaches the kit through the stopper function.
bool bucketReceived(int xmin, int ymin, int width, int height, const unsigned char* pixels, void* userdata);
// Queues a copy of the width × height RGBA pixels at (xmin, ymin); missing pixels queue as
// transparent black.
void queueBucket(int xmin, int ymin, int width, int height, const unsigned char* pixels);
// Marks the span of a render on its thread (GUI thread). The progress steps of buckets that come
// while a step event is on its way are held; the render's loop posts them after each drain
// (postHeldRenderSteps, also GUI thread), and at the render's end the steps still held go out.
void setRenderRunning(bool running);
void postHeldRenderSteps();
// GUI thread only: hands the queued buckets to the handler in arrival order, moved by the
// handler's crop window when it uses one, and empties the queue (a null handler only empties it).
void drainRenderBuckets(KyRenderHandler* handler);
