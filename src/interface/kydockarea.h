#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QWidget>

#include <memory>

// The strip along one edge of the viewports where dock windows dock. Empty, it keeps its minimum
// depth, so there is always somewhere to drop a window.
class KYCORE_EXPORT KyDockArea : public QWidget
{
    Q_OBJECT
public:
    KyDockArea(QWidget* parent, KyLocation location);
    ~KyDockArea() override;

    QSize sizeHint() const override;

public slots:
    int getLocation() const;
    bool isHorizontal() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
