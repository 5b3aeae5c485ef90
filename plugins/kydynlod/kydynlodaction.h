#pragma once

#include "actions/kyeditaction.h"

class KyDynLodHandler;
class KyElement;
class KyEnumProperty;
class KyFileIOSettings;
class KyGeometryImporter;
class KyMRMShape;
class KyNode;
class KyObject;
class KyPolyShape;
class KyShape;
class KySkeleton;

Q_MOC_INCLUDE("kydynlodhandler.h")
Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("fileio/kygeometryimporter.h")
Q_MOC_INCLUDE("shapes/kypolyshape.h")

// "Add Level of Detail...": imports a mesh and stores it as one more level of the selected prop's
// or figure's multi-resolution meshes, converting polygon shapes on their first level, and gives
// every such shape (and the figure's skeleton) a handler that switches the levels.
class KyDynLodAction : public KyEditAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyDynLodAction();
    ~KyDynLodAction() override;

    void init() override;

public slots:
    // The level name used, empty when nothing was added.
    QString addLodLevel(KyNode* dstNode, const QString& filePath, const QString& label);
    QString addLodLevel(KyNode* dstNode, const QString& filePath, const QString& label, KyGeometryImporter* importer,
                        KyFileIOSettings* options);
    // The shape stays the caller's when no name could be found, else it is used up.
    QString addLodLevel(KyNode* dstNode, KyPolyShape* shape, const QString& label);
    KyDynLodHandler* findLodHandler(KyNode* node) const;

protected slots:
    void executeAction() override;
    void enableAddLod(KyNode* selNode);
    // The menu command's form: asks for the level's name.
    void addLodLevel(KyNode* dstNode, KyPolyShape* shape);

protected:
    void setAccel(const QKeySequence& key) override;

private:
    QString makeUniqueLevelName(KyNode* target, const QString& label) const;
    static QString askLevelName(const QString& prompt, const QString& defaultName);
    // Both take the shape and delete it.
    void addPropLevel(KyNode* node, KyPolyShape* shape, QString name);
    void addFigureLevel(KySkeleton* skeleton, KyPolyShape* shape, QString name);
    // The object's multi-resolution shape, a polygon shape being converted first; converted tells
    // whether it was.
    static KyMRMShape* ensureMRMShape(KyObject* object, bool* converted);
    // A new handler on the owner, the shape's or the skeleton's (shape null), switching for node.
    static void attachHandler(KyElement* owner, KyMRMShape* shape, KyNode* node);
    static void rebuildLevelItems(KyNode* node, KyEnumProperty* property);
    QString addFromShape(KyNode* dstNode, KyShape* shape, const QString& label);
};
