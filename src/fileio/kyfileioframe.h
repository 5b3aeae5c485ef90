#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

class KyFileIOSettings;

// The options page of an importer or exporter: fills its widgets from an options record and
// writes their values back into one.
class KYCORE_EXPORT KyFileIOFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    KyFileIOFrame(const QString& label, QWidget* parent = nullptr, const char* name = nullptr);
    ~KyFileIOFrame() override;

    virtual void setOptions(const KyFileIOSettings& options) = 0;
    virtual void getOptions(KyFileIOSettings& options) = 0;
};
