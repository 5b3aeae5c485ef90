#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "interface/kyscalepreset.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

// The named unit scales of the resources folder's "scalepresets.ksx", in file order: every
// top-level "KavStudioScalePresets" element of the file, each holding "Preset" elements with the
// attributes "Name", "Value" and, optionally, "SwapYZ" ("true" swaps). Problems of the file are
// warnings; what was read before a fault stays.
class KYCORE_EXPORT KyScalePresetList : public KyTArray<KyScalePreset>
{
public:
    KyScalePresetList();
    ~KyScalePresetList() override;

    // The process's list, read from the resources folder on the first call; a file that cannot
    // be read is not tried again.
    static KyScalePresetList& instance();

    // Appends the presets of the file; false (with a warning) when it cannot be opened.
    bool load(const QString& path);
    // Appends the presets of a file's bytes.
    void read(QByteArrayView bytes);
    bool isLoaded() const;

private:
    bool m_loaded = false;
};
