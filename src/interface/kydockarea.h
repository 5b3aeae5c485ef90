#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("interface/kydockareacolumn.h")

class KyDockAreaColumn;
class KyDockWindow;

// The strip along one edge of the viewports where dock windows dock, in columns stacked from the
// window's outer edge towards its centre, each holding its windows one after another along the
// edge. The area draws nothing itself: it lays its columns out by hand and decides where a
// dragged window lands.
class KYCORE_EXPORT KyDockArea : public QWidget
{
    Q_OBJECT
public:
    KyDockArea(QWidget* parent, KyLocation location);
    ~KyDockArea() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    KyLocation location() const;
    // The windows of a column in order along the edge; none for a column that does not exist.
    QList<KyDockWindow*> getColumnWindows(int which) const;
    // In global coordinates, the line that marks where the window would dock if it were dropped
    // at globalPos.
    void getDockPreview(KyDockWindow* window, const QPoint& globalPos, QPoint& p1, QPoint& p2) const;
    // Every docked window's length becomes what it has on screen.
    void normalize();
    // After a column changed its depth: a new size hint, and the columns placed again.
    void updateAreaGeometry();

public slots:
    int getLocation() const;
    bool isHorizontal() const;
    int getNumColumns() const;
    KyDockAreaColumn* getColumn(int which) const;

protected:
    friend class KyDockWindow;
    // At the end of a new column, or of the last column (a new one when there is none).
    void dockWindow(KyDockWindow* window, bool newColumn);
    // At the end of column columnNum, or of a new column when there is no such column.
    void dockWindow(KyDockWindow* window, int columnNum);
    // Where a window dragged over the area was let go.
    void dockWindow(KyDockWindow* window, const QPoint& globalPos);
    // A docked window of this area let go over the area.
    void moveDockWindow(KyDockWindow* window, const QPoint& globalPos);
    // The window floats again; a column left empty goes.
    void removeWindow(KyDockWindow* window);

    void resizeEvent(QResizeEvent* event) override;

private:
    struct Landing
    {
        bool innerBand = false;
        // The column a drop goes into; -1 when no column takes it.
        int target = -1;
        // Along the edge, in the area's coordinates.
        int length = 0;
    };
    Landing landingAt(const QPoint& globalPos) const;
    KyDockAreaColumn* newColumn();
    void doLayout();

    struct Private;
    std::unique_ptr<Private> d;
};
