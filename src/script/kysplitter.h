#pragma once

#include "script/kywidget.h"

class QSplitter;

// The scripts' splitter: every widget made in it becomes a pane. Orientation 0 puts the panes
// side by side, 1 one above the other.
class KYCORE_EXPORT KySplitter : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(int orientation READ getOrientation WRITE setOrientation)
    Q_PROPERTY(int handleWidth READ getHandleWidth WRITE setHandleWidth)
    Q_PROPERTY(bool childrenCollapsible READ getChildrenCollapsible WRITE setChildrenCollapsible)
    Q_PROPERTY(bool opaqueResize READ getOpaqueResize WRITE setOpaqueResize)

public:
    explicit KySplitter(KyWidget* parent);
    ~KySplitter() override;

    int getOrientation() const;
    void setOrientation(int orientation);
    int getHandleWidth() const;
    void setHandleWidth(int width);
    bool getChildrenCollapsible() const;
    void setChildrenCollapsible(bool collapsible);
    bool getOpaqueResize() const;
    void setOpaqueResize(bool opaque);

private:
    QSplitter* splitter() const;
};
