#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

// The "General" preferences page: the author record and how often the update check runs.
class KYCORE_EXPORT KyGeneralFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    explicit KyGeneralFrame(QWidget* parent = nullptr);
    ~KyGeneralFrame() override;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void edit();
    void refresh();
    void checkForUpdates();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
