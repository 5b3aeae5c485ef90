#pragma once

#include "base/kycoreexport.h"
#include "interface/kylocation.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyDockWindow;

// The strip along one edge of the viewports where dock windows dock, in columns stacked from the
// window's outer edge towards its centre, each holding its windows one after another along the
// edge. Empty, it keeps its minimum depth, so there is always somewhere to drop a window.
class KYCORE_EXPORT KyDockArea : public QWidget
{
    Q_OBJECT
public:
    KyDockArea(QWidget* parent, KyLocation location);
    ~KyDockArea() override;

    QSize sizeHint() const override;
    KyLocation location() const;
    // The windows of a column in order along the edge; none for a column that does not exist.
    QList<KyDockWindow*> getColumnWindows(int which) const;

public slots:
    int getLocation() const;
    bool isHorizontal() const;
    int getNumColumns() const;

protected:
    friend class KyDockWindow;
    // At the end of a new column, or of the last column (a new one when there is none).
    void dockWindow(KyDockWindow* window, bool newColumn);
    // At the end of column columnNum, or of a new column when there is no such column.
    void dockWindow(KyDockWindow* window, int columnNum);
    // The window floats again; a column left empty goes.
    void removeWindow(KyDockWindow* window);

private:
    void addToColumn(KyDockWindow* window, int columnNum);

    struct Private;
    std::unique_ptr<Private> d;
};
