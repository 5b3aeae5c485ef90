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
// Marks the span of a render on its thread (GUI thread). A bucket posts a step event, which wakes
// the GUI thread, only when the GUI thread is not coming anyway: while a step event is on its way,
// and while a render runs from the first bucket until its loop goes to sleep
// (sleepUntilNextBucket), buckets hold their steps. At the render's end the steps still held go
// out.
void setRenderRunning(bool running);
// GUI thread, during a render: posts the held steps in one event, if any; whether there were.
bool passHeldRenderSteps();
// GUI thread, during a render: lets the next bucket wake the GUI thread. False (and the next
// bucket left silent) when steps came since they were last passed: the queue is to be looked at
// now.
bool sleepUntilNextBucket();
// GUI thread only: hands the queued buckets to the handler in arrival order, moved by the
// handler's crop window when it uses one, and empties the queue (a null handler only empties it).
// The number of buckets taken.
int drainRenderBuckets(KyRenderHandler* handler);
