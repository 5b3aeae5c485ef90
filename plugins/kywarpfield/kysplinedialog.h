#pragma once

#include "base/kynaturalspline.h"
#include "interface/kybasicdialog.h"

#include <QtCore/QPointer>

#include <memory>

class KyNode;
class KySplineView;
class KyWarpFieldZone;
class QComboBox;

// "Warpfield Spline Editor": picks a zone by name and edits its falloff in place, keeping the
// spline as it was when the zone was chosen for "Undo All" and Cancel.
class KySplineDialog : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KySplineDialog(QWidget* parent = nullptr);
    ~KySplineDialog() override;

    KySplineView* getView() const;
    KyWarpFieldZone* getCurrentZone() const;
    const KyNaturalSpline& getStartingCopy() const;

public slots:
    void onSelectPoint();
    void onInsertPoint();
    void onDeletePoint();
    void onGrid();
    void onSelectionChanged(int index);
    void onAddedNode(KyNode* node);
    void onRemovedNode(KyNode* node);
    void onSceneCleared();
    void onCopy();
    void onPaste();
    void onSplineChanged();
    void reject() override;

private slots:
    void undoAll();
    void undoLast();

private:
    void refillZones();
    int firstZoneEntry() const;

    QComboBox* m_zones;
    KySplineView* m_view;
    QPointer<KyWarpFieldZone> m_zone;
    KyNaturalSpline m_startingCopy;
    std::unique_ptr<KyNaturalSpline> m_clipboard;
    QList<QMetaObject::Connection> m_sceneConnections;
};
