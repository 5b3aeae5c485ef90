#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

// The "Scene" preferences page: the scene opened at start-up, the default camera, the viewport
// background colours in files and what to do with poses that break limits.
class KYCORE_EXPORT KySceneFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    explicit KySceneFrame(QWidget* parent = nullptr);
    ~KySceneFrame() override;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void changeStartupScene(int index);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
