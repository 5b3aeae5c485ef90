#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class KyController;
class KyInFile;
class KyProperty;

// Old files tied fitted figures together by controllers on the bones and on the skeleton's scale
// properties, which the follow of the skeleton replaced. The controllers a read records are
// removed from their properties when the reader is done with the file; then the remover goes and
// the next read makes its own.
class KYCORE_EXPORT KyFitToBC : public QObject
{
    Q_OBJECT
public:
    KyFitToBC();
    ~KyFitToBC() override;

    void addController(KyController* controller);
    int getNumControllers() const;

public slots:
    void removeAllLinks();

private:
    // Guarded: a damaged file may delete a controller before the read ends.
    QList<QPointer<KyController>> m_controllers;
};

// The remover of the read under way, made on first use and connected to the file's end.
KYCORE_EXPORT KyFitToBC* kyGetFitToBC(const KyInFile* file);
// Both record only while a remover exists.
KYCORE_EXPORT void kyFitToBCAddControllers(KyProperty* prop);
KYCORE_EXPORT void kyFitToBCAddBone(KyController* controller);
