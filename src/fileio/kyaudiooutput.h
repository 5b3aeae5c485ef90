#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QtGlobal>

#include <memory>

class QIODevice;

// The machine's default sound output, as an audio clip plays through it. The toolkit's multimedia
// library brings the sound server's client and its codecs with it, thirteen libraries in all: they
// come with the output module, which is loaded when a clip first asks for the output, so that a
// start of the program that plays no sound does not load them.
class KYCORE_EXPORT KyAudioOutput
{
public:
    virtual ~KyAudioOutput();

    // Whether the machine has a default output.
    virtual bool hasDevice() const = 0;
    // Whether the default output plays samples of this format; bits per sample 8, 16 or 32.
    virtual bool supports(int samplesPerSecond, int channels, int bitsPerSample) const = 0;
    // Plays source from its position on, in the format; false when the output does not play the
    // format or refused to start.
    virtual bool start(QIODevice* source, int samplesPerSecond, int channels, int bitsPerSample) = 0;
    virtual void stop() = 0;
    // Microseconds of sound played since the start; 0 while stopped.
    virtual qint64 processedUSecs() const = 0;

    // A new output of the module beside the core library, loaded at the first call; null when the
    // module cannot be loaded, which is warned once.
    static std::unique_ptr<KyAudioOutput> create();
};
