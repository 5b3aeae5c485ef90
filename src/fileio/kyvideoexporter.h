#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

// Base of movie writers; the system has none of its own, plug-ins bring them. The multimedia
// manager receives every factory whose class derives from it.
class KYCORE_EXPORT KyVideoExporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyVideoExporter(QObject* parent = nullptr);
    ~KyVideoExporter() override;
};
