#pragma once

#include "interface/kypane.h"

#include <QtCore/QPointer>

class KySplineDialog;
class QCheckBox;
class QGroupBox;
class QPushButton;

// "Warpfield": creates warp-field deformers, puts them on and takes them off the selected nodes,
// opens the falloff editor and spawns morphs from the deformation.
class KyWarpFieldPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWarpFieldPane();
    ~KyWarpFieldPane() override;

    QSize sizeHint() const override;
    void refresh() override;

    // Shared with the create action: asks for a name and makes one deformer applied to every
    // selected node, as one undo step.
    static void spawnWarpField();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onSpawnWarpField();
    void onEditSpline();
    void onSpawnMorph();
    void onAddNode();
    void onRemoveWarpField();
    void onRemoveAllWarpFields();

private:
    void layoutPane();

    QPushButton* m_create;
    QPushButton* m_addNode;
    QPushButton* m_removeNode;
    QPushButton* m_removeAll;
    QPushButton* m_editSpline;
    QGroupBox* m_morphSpawn;
    QPushButton* m_spawnMorph;
    QCheckBox* m_rootControl;
    // Each dialog deletes itself on closing, so the pointer forgets it then.
    QPointer<KySplineDialog> m_splineDialog;
};
