#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytime.h"

// A sound track, shared by reference count (the scene holds one reference). Positions and lengths
// are in ticks of the time line, so playback follows the scene's time without conversions.
class KYCORE_EXPORT KyAudioClip : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
public:
    KyAudioClip();
    ~KyAudioClip() override;

    virtual void setCurrentPosition(KyTime position) = 0;
    // Playback speed, 1.0 as recorded.
    virtual void setRate(double rate) = 0;
    virtual KyTime getLength() const = 0;
    virtual KyTime getCurrentPosition() const = 0;

public slots:
    virtual void play() = 0;
    // Stops and keeps the position.
    virtual void pause() = 0;
};
