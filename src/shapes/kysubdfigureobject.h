#pragma once

#include "base/kycoreexport.h"
#include "elements/kyobject.h"

#include <memory>

class KySubDFigure;
Q_MOC_INCLUDE("shapes/kysubdfigure.h")

// The object of a subdivided figure's skeleton: its one shape is the figure, which the object
// asks for the joined mesh of the bones. Shapes and modifiers cannot be added or removed.
class KYCORE_EXPORT KySubDFigureObject : public KyObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KySubDFigureObject();
    explicit KySubDFigureObject(KySubDFigure* figure);
    ~KySubDFigureObject() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public slots:
    unsigned int addShape(KyShape* shape, int index = -1) override;
    unsigned int removeShape(int index) override;
    unsigned int removeAllShapes() override;
    unsigned int addModifier(KyModifier* modifier, int index = -1) override;
    unsigned int removeModifier(KyModifier* modifier) override;
    int getNumModifiers() const override;
    KyModifier* getModifier(int which) const override;
    KyModifier* findModifier(const QString& name) const override;
    KySubDFigure* getFigure() const;

protected:
    KyVertexMesh* buildWSGeometry(KyNode& node, bool isRender) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
