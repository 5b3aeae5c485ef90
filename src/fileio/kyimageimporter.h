#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

// Base of image-file readers. The image manager receives every factory whose class derives from
// it.
class KYCORE_EXPORT KyImageImporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyImageImporter(QObject* parent = nullptr);
    ~KyImageImporter() override;
};
