#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

// The upper strip of the time line: it spans the scene's animation range and marks the play range
// inside it with two markers that the user drags to change it. Like the play strip it reads the
// scene on every paint and writes every drag back to it.
class KYCORE_EXPORT KyAnimRangeWgt : public QWidget
{
    Q_OBJECT
public:
    KyAnimRangeWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyAnimRangeWgt() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawFrames(QPainter& painter);
    void dragMarker(int x);

    struct Private;
    std::unique_ptr<Private> d;
};
