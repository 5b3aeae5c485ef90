#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// Base of the views a viewport can show. The viewport manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyView : public QWidget
{
    Q_OBJECT
public:
    explicit KyView(QWidget* parent = nullptr);
    ~KyView() override;

public slots:
    // Whether the OpenGL context current now draws into this view's window.
    virtual bool isCurrent() const;
};
