#pragma once

#include "base/kycoreexport.h"

// The time commands that the time pane's buttons and the time actions share, on the global scene.
// None needs the pane. Those that make an undo step record their change under a hold of their
// own, since the scene records a change of the time only while a hold is open.
class KYCORE_EXPORT KyTimeCommands
{
public:
    static void skipToPlayRangeStart();
    static void skipToPlayRangeEnd();
    static void stepFrame(bool forward);
    static void playPause();
    static void toggleLoop();
    // Without selected nodes the time stays where it is.
    static void skipToPrevKey();
    static void skipToNextKey();
    static void addKeys();
    static void deleteKeys();
};
