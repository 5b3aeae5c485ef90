#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class QPainter;

// The abstract base of the numeric sliders: a bar with a nudge cap at each end, the value as text
// (beside the bar, or with a label row above it) and an inline editor for typing a value, drawn by
// the style as one control. A clamped slider places its value absolutely along the bar; an
// unclamped one is a spinner that changes its value by the pointer's movement without end, the
// pointer hidden and held in place. The value, its range and its text belong to the subclasses.
class KYCORE_EXPORT KySlider : public QWidget
{
    Q_OBJECT
public:
    enum SliderState : unsigned int {
        None = 0,
        Left = 1,
        Right = 2,
        Mid = 4,
        Value = 8,
        NoChange = 16,
        PosMask = 15,
    };
    Q_ENUM(SliderState)

    explicit KySlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KySlider() override;

public slots:
    virtual void setTextVisible(bool visible);
    virtual void setTextEditable(bool editable);
    virtual void setClamped(bool clamped);
    void setNoChange();
    virtual void setNoChange(bool noChange);
    // The value at this fraction of the range: 0 at the bar's left end, 1 at its right end; a
    // drag past the ends gives fractions outside 0..1.
    virtual void setPosition(float fraction) = 0;
    virtual void setShowLabel(bool show);
    virtual void setLabel(const QString& label);
    // One nudge up (true) or down.
    virtual void step(bool positive) = 0;
    virtual QString getText() const;
    virtual bool isTextVisible() const;
    virtual bool isTextEditable() const;
    virtual bool isClamped() const;
    bool isInState(unsigned int flags) const;
    // The stored bits, with the part under the pointer while the pointer is inside.
    virtual unsigned int getState() const;
    virtual float getPosition() const = 0;
    virtual bool showingLabel() const;
    virtual QString getLabel() const;
    QRect getSliderRect() const;
    QRect getTextRect() const;
    QRect getEditRect() const;
    QRect getLabelRect() const;

signals:
    void editStart();
    void editEnd();
    void editCancelled();

protected slots:
    void updateMinSize();
    void updateRect();

protected:
    // A spinner drag begins at widget x, goes on by dx pixels (signed) since the last call, and
    // ends.
    virtual void startSpinnerDrag(int x) = 0;
    virtual void dragSpinner(int dx) = 0;
    virtual void endSpinnerDrag() = 0;
    virtual void setText(const QString& text);
    // The text the user typed; subclasses read a value from it.
    virtual void textChanged(const QString& text);
    virtual void paintSlider(QPainter* painter);
    virtual QSize calcMinSize() const;
    virtual QRect calcSliderRect() const;
    virtual QRect calcTextRect() const;
    virtual QRect calcEditRect() const;
    virtual QRect calcLabelRect() const;

    SliderState getArea() const;
    // Opens the shared inline editor over rect when the text is editable.
    void showEdit(const QRect& rect);

    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void editBoxChange(const QString& text);
    void finishEdit();

private:
    // The sub-control of the style's slider control under the widget point, by the style's rects.
    QRect subControl(unsigned int subControl) const;
    SliderState areaAt(const QPoint& pos) const;
    float barFraction(int x) const;
    void stopTimers();
    void takeBackEditor();

    struct Private;
    std::unique_ptr<Private> d;
};
