#pragma once

// Whether this machine has an audio output, asked as the sound tracks ask it: through the core's
// output module.

#include "fileio/kyaudiooutput.h"

inline bool kyTestHasAudioOutput()
{
    const std::unique_ptr<KyAudioOutput> output = KyAudioOutput::create();
    return output && output->hasDevice();
}
