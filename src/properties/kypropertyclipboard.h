#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

class KyProperty;

// The base of the per-type property clipboards. It holds nothing itself; a subclass calls paste
// first and stops on a non-zero result.
class KYCORE_EXPORT KyPropertyClipboard : public QObject
{
    Q_OBJECT
public:
    KyPropertyClipboard();
    ~KyPropertyClipboard() override;

public slots:
    // 0x60 ("Illegal argument") for a null property, else 0.
    virtual unsigned int paste(KyProperty* prop);
};
