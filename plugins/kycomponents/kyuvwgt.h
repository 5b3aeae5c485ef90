#pragma once

#include <QtCore/QList>
#include <QtOpenGLWidgets/QOpenGLWidget>

#include <memory>

class KyMaterial;
class KyNode;
class KyUVSet;
class KyUVView;
Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("render/kymaterial.h")

// Draws UV layouts as black wireframes over the outline of the unit square, on white. Each
// operation that loads layouts, except setUV of a node, first drops the ones shown.
class KyUVWgt : public QOpenGLWidget
{
    Q_OBJECT
public:
    // Stored and announced only: nothing picks or selects UV points or faces yet.
    enum SelectionMode { PointSelection = 0, FaceSelection = 1 };
    Q_ENUM(SelectionMode)

    explicit KyUVWgt(KyUVView* parent = nullptr);
    ~KyUVWgt() override;

    // The widget takes the sets over; a null set only drops the ones shown.
    void setUV(KyUVSet* set);
    void setUVList(const QList<KyUVSet*>& sets);
    // Adds the layout of the node's geometry to those shown; nothing happens (nothing is dropped)
    // without the node, its object or the object's geometry.
    void setUV(KyNode* node);
    // One layout for each shape of the material, showing only its faces.
    void setUV(KyMaterial* material);
    void setUVList(const QList<KyNode*>& nodes);
    void setUVList(const QList<KyMaterial*>& materials);

    int getNumUVSets() const;
    KyUVSet* getUVSet(int which) const;

public slots:
    // The script forms of the node and material loads: the script engine cannot tell overloads by
    // the class of the object passed, so one form takes either, or a list of either (a list that
    // holds only materials loads materials, any other list its nodes).
    void setUV(QObject* nodeOrMaterial);
    void setUVList(const QList<QObject*>& nodesOrMaterials);
    void setSelectionMode(KyUVWgt::SelectionMode mode);
    // Nothing is welded: the layout is only drawn again.
    void doWeld();
    void doUnweld();

signals:
    void selectionModeChanged(KyUVWgt::SelectionMode mode);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void clearSets();
    void appendSet(KyUVSet* set);
    void appendSetsOf(KyMaterial* material);

    struct Private;
    std::unique_ptr<Private> d;
};
