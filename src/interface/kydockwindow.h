#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtCore/QVariant>
#include <QtWidgets/QFrame>

#include <memory>

Q_MOC_INCLUDE("interface/kydockarea.h")

class KyDockArea;
class KyDockAreaColumn;
class KyMainWindow;

// A tool window of the main window that holds one widget. It floats as a frame of its own above
// the main window, with a title bar to drag it by and handles to resize it, or docks in a column
// of one of the main window's dock areas, where it shares the column's length with its
// neighbours by its own length. It can be minimised to its handle and restored.
class KYCORE_EXPORT KyDockWindow : public QFrame
{
    Q_OBJECT
public:
    KyDockWindow(KyMainWindow* mainWindow, const QString& name = QString());
    ~KyDockWindow() override;

    // The window's content; it becomes a child of the window and fills it.
    void setWidget(QWidget* widget);
    QWidget* getWidget() const;
    // The direction of the column the window is docked in (or was last docked in).
    Qt::Orientation orientation() const;
    QSize minimumSizeHint() const override;
    // What the window needs at least in its present state: the content's minimum with the
    // title bar and handles while floating, with the divider while docked.
    QSize calcMinSize() const;
    KyMainWindow* getMainWindow() const;

public slots:
    bool isDocked() const;
    bool isMinimized() const;
    // Into the area's column columnNum, or a new column when there is no such column.
    virtual void dock(KyDockArea* area, int columnNum);
    // Into a new column of the area, or its last column.
    virtual void dock(KyDockArea* area, bool newColumn);
    // Back into the area the window was last docked in.
    virtual void dock();
    void dock(KyDockArea* area);
    // Takes the window out of its dock area, back where it last floated; a floating window stays
    // as it is.
    virtual void undock();
    void toggleDock();
    // Frames the window for showing out of an auto-hide bar on that edge: no title bar, and no
    // handle on the edge it is attached to.
    void toggleStateForAH(KyLocation location);
    // The area the window is docked in or was last docked in.
    KyDockArea* getArea() const;
    void setColumnNum(int columnNum);
    int getColumnNum() const;
    // The depth of the column the window last left, which a new column for it takes again.
    void setColumnDimension(int dimension);
    int getColumnDimension() const;
    virtual void minimize();
    virtual void restore();
    void toggleMinimized();
    // The window's share of its column's length.
    void setLength(int length);
    int getLength() const;
    int getMinimumLength() const;
    bool isLengthFixed() const;
    // The floating size the window returns to on undocking.
    QVariant getLastSize() const;

signals:
    void docked();
    void undocked();
    void minimized(KyDockWindow* window);
    void restored(KyDockWindow* window);
    void unpinnedAboutToHide();
    void lengthChanged();

protected:
    friend class KyDockArea;
    friend class KyDockAreaColumn;
    // The window before this one in its column.
    void setPrev(KyDockWindow* window);
    KyDockWindow* getPrev() const;
    // The length becomes what the window has on screen.
    void normalize();
    // Where the pointer let go of a dragged window over the area.
    void dock(KyDockArea* area, const QPoint& mousePos);
    void undock(const QPoint& pos);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void startOutlineDraw(const QPoint& offset, const QPoint& mousePos);
    void moveOutline(const QPoint& mousePos);
    void moveWindow(const QPoint& mousePos);
    void endOutlineDraw();
    void adjustLength(int amount);

private:
    enum class Placement { NewColumn, Column, Point };
    void placeInArea(KyDockArea* area, Placement placement, bool newColumn, int columnNum, const QPoint& mousePos);
    void showDockedParts();
    KyDockArea* areaAt(const QPoint& globalPos) const;
    void applyFrame();
    void showPreview(KyDockArea* area, const QPoint& p1, const QPoint& p2);
    void hidePreview();

    struct Private;
    std::unique_ptr<Private> d;
};
