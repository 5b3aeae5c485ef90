#pragma once

#include "script/kylayout.h"

Q_MOC_INCLUDE("script/kywidget.h")

// What the scripts' horizontal and vertical boxes share: the widget or layout of a wrapper goes at
// the end of the box, stretch 0, no alignment. A slot handed no wrapper, or one whose widget or
// layout is gone, does nothing.
class KYCORE_EXPORT KyBoxLayout : public KyLayout
{
    Q_OBJECT
public:
    ~KyBoxLayout() override;

public slots:
    void addWidget(KyWidget* item);
    void addLayout(KyLayout* item);

protected:
    using KyLayout::KyLayout;
};
