#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

// The page on which the user gives each camera move of the 3D viewports its mouse button and
// modifier keys: a double click on the field starts a capture, the next press there is taken as
// the chosen move's new combination. Nothing reaches the viewport manager before applyChanges().
class KYCORE_EXPORT KyViewManipFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    KyViewManipFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyViewManipFrame() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void updateAccel(int which);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
