#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QGroupBox>

#include <memory>

class QAbstractButton;
class QButtonGroup;

// The frame of the scripts' group boxes and button groups: a group box whose own grid takes every
// child widget made in it, in the order made, `columns` widgets to a strip. A strip is a row when
// the orientation is horizontal and a column when it is vertical, so one strip of the vertical
// orientation lays the children out side by side. With no columns the children are left where
// they are made. A frame made for a button group also holds the group that numbers its buttons;
// every button made in it joins the group.
class KYCORE_EXPORT KyGroupBoxFrame : public QGroupBox
{
    Q_OBJECT
public:
    KyGroupBoxFrame(QWidget* parent, int columns, Qt::Orientation orientation, bool buttonGroup);
    ~KyGroupBoxFrame() override;

    int getColumns() const;
    void setColumns(int columns);
    Qt::Orientation getOrientation() const;
    void setOrientation(Qt::Orientation orientation);
    int getInsideMargin() const;
    void setInsideMargin(int margin);
    int getInsideSpacing() const;
    void setInsideSpacing(int spacing);
    // An empty cell at the next place, space pixels along the strip.
    void addSpace(int space);

    // The group of a button group's frame; null for a plain group box.
    QButtonGroup* getButtonGroup() const;
    // Radio buttons of the group stay exclusive while the group itself is not.
    bool isRadioButtonExclusive() const;
    void setRadioButtonExclusive(bool exclusive);

    // Takes the child widgets made since the last call into the grid and the group. A child is
    // only whole once its constructor is done, so they are taken when the frame is next asked,
    // polished or back in the event loop.
    void adoptChildren();

protected:
    void childEvent(QChildEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    void place(int index);
    void radioToggled(QAbstractButton* button, bool checked);

    struct Private;
    std::unique_ptr<Private> d;
};
