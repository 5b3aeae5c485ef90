#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

// The lower strip of the time line: it spans the scene's play range and shows the scene's time as
// a playhead that the user drags to scrub. While the scene has a sound track, dragging forward
// over it plays the sound at the speed of the drag. The strip keeps no time of its own: it reads
// the scene on every paint and writes every drag back to it.
class KYCORE_EXPORT KyPlayRangeWgt : public QWidget
{
    Q_OBJECT
public:
    KyPlayRangeWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyPlayRangeWgt() override;

    // The milliseconds a scrub measures the drag's speed with; an empty function puts the steady
    // clock back.
    void setClock(std::function<qint64()> clock);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void pauseAudio();

private:
    void drawFrames(QPainter& painter);
    void dragPlayhead(int x);

    struct Private;
    std::unique_ptr<Private> d;
};
