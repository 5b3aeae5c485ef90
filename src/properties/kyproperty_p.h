#pragma once

// The private record of a property, for the property and the element that lists it.
#include "properties/kyproperty.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QString>

class KyController;
class KyElement;
class KyPropertyGroup;
class KyPropertyGroupTree;

// Handed to regroup by an element without a tree: the property waits for the element's tree and
// keeps its group's path meanwhile. No group is ever made in it.
KyPropertyGroupTree* kyPropertyWaitingPlace();

struct KyProperty::Private
{
    quint32 flags = 0;
    QString label;
    KyElement* owner = nullptr;
    KyPropertyGroup* group = nullptr;
    // Between joining an element whose hierarchy has no group tree yet and the first use of its
    // place: the path of the group it is to have there. Making the tree and its groups waits for
    // someone to ask, so that elements made by the thousand (the materials of a mesh) make none.
    bool deferred = false;
    QString deferredPath;
    // When it joined, among all that waited.
    quint64 deferredOrder = 0;
    // Owned: removing a controller deletes it, and so does the property's end.
    QList<KyController*> controllers;
    bool hasControllers = false;
    bool replacesValue = false;
    // Kept so that following and leaving the scene's time cost the same with one property or a
    // hundred thousand: a unique connection, or a disconnect by name, searches all of them.
    QMetaObject::Connection sceneTime;
};
