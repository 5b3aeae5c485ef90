#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

// Base of sound-file readers. The multimedia manager receives every factory whose class derives
// from it.
class KYCORE_EXPORT KyAudioImporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyAudioImporter(QObject* parent = nullptr);
    ~KyAudioImporter() override;
};
