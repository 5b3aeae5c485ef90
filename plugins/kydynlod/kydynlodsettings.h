#pragma once

#include "kydynlodlevelitem.h"

#include <QtCore/QList>

// What a handler switches by: all levels are facet set indices of the shape's mesh (0 the base),
// the distances whole centimetres, nearest first.
struct KyDynLodSettings
{
    enum SwitchType { Simple = 0, Advanced = 1 };

    int switchType = Simple;
    int viewMeshIdx = 0;
    int renderMeshIdx = 0;
    int nearDistance = 50;
    int middleDistance = 70;
    int farDistance = 90;
    int nearMeshIdx = 0;
    int middleMeshIdx = 0;
    int farMeshIdx = 0;
    bool manipEnabled = false;
    int manipMeshIdx = 0;
    // Only while the settings dialog is open; the handler owns the entries.
    QList<KyDynLodLevelItem*>* levelList = nullptr;

    // Every field but the level list.
    void copyValuesFrom(const KyDynLodSettings& other)
    {
        QList<KyDynLodLevelItem*>* const list = levelList;
        *this = other;
        levelList = list;
    }
};
