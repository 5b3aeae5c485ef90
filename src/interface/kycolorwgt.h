#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

// The colour swatch: the colour in a well drawn by the style, with its red, green and blue numbers
// printed over it. Dragging a number sideways changes that channel a step per pixel, a right click
// types a channel's value, a left click anywhere else opens the colour dialog. Indeterminate, it
// stands for several colours: it shows a pattern and no numbers, and every left click picks.
// Every user edit is bracketed by one editStart() and one editEnd().
class KYCORE_EXPORT KyColorWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KyColorWgt(const QColor& color, QWidget* parent = nullptr, const char* name = nullptr);
    ~KyColorWgt() override;

    QSize sizeHint() const override;

public slots:
    QColor getValue() const;
    bool isIndeterminate() const;
    // Emits colorChanged when the colour differs, and always while indeterminate.
    void setValue(const QColor& color);
    void setIndeterminate(bool onOff);

signals:
    void colorChanged(const QColor& color);
    void editStart();
    void editEnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The shared entry's loss of focus ends the entry.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void beginLineEdit(int xPos);
    void finishLineEdit();

private:
    void startSpinnerDrag(const QPoint& point);
    void dragSpinner(const QPoint& point);
    void endSpinnerDrag(bool accept);
    void pickColor();
    // The value with one channel (1 red, 2 green, 3 blue) replaced.
    QColor withChannel(int channel, int value) const;
    int channelValue(int channel) const;

    struct Private;
    std::unique_ptr<Private> d;
};
