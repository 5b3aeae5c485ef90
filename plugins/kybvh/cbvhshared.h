#pragma once

#include "cbvhheader.h"
#include "cskelheader.h"

#include <QtCore/QString>

class KyNode;

// What the importer, the exporter, their dialogs and the bone maps share for the life of the
// library. The two record lists belong to one operation at a time and are emptied when it ends;
// the options keep their last values between operations.
struct CBvhShared
{
    CSkelHeaderList bones;
    CBvhHeaderList joints;
    KyNode* figure = nullptr;
    QString fileName;
    QString mapName;
    bool adjustSceneToFile = false;
    bool inPlace = false;
    bool limitJointRotation = false;
    bool secondLifeCompatible = false;
    // The limit state of the last rotation channel the importer switched, put back afterwards.
    bool savedRotationLimit = false;

    static CBvhShared& instance();
    static bool isBone(const KyNode* node);
    // Ends one operation: both lists freed, the figure forgotten.
    void clearRecords();
};
