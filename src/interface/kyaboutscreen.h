#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

// The about screen: the "aboutimage" picture with the version and the author's name over it. A
// click on it, or its losing the focus, closes and deletes it.
class KYCORE_EXPORT KyAboutScreen : public QWidget
{
    Q_OBJECT
public:
    // Centred on the point (x, y), shown and given the focus.
    KyAboutScreen(int x, int y);
    ~KyAboutScreen() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
};
