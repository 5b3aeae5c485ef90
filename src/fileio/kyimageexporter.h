#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

// Base of image-file writers. The image manager receives every factory whose class derives from
// it.
class KYCORE_EXPORT KyImageExporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyImageExporter(QObject* parent = nullptr);
    ~KyImageExporter() override;
};
