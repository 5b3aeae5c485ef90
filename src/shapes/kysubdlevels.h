#pragma once

#include "properties/kyintproperty.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class KyGeometry;
class KyOutFile;

// The viewport and render levels of a subdivided shape and what its finalize step does with them:
// renders subdivide to the render level; the viewports to the viewport level, only with an
// interface, and not while a manipulation runs (the shape then shows the base mesh until the
// manipulation ends).
class KySubDLevels
{
public:
    // Makes both level properties under path; the owner adds them to itself.
    void makeProperties(const QString& path);

    // Binds a level property (a new one or one read from a file), its changes to the owner's
    // slot of that level.
    template <class Owner>
    void setLevel(bool render, KyIntProperty* level, Owner* owner, void (Owner::*onViewport)(),
                  void (Owner::*onRender)())
    {
        QPointer<KyIntProperty>& slot = render ? renderLevel : viewportLevel;
        if (slot && slot != level)
            QObject::disconnect(slot.data(), &KyProperty::currentValueChanged, owner, nullptr);
        slot = level;
        if (level)
            QObject::connect(level, &KyProperty::currentValueChanged, owner, render ? onRender : onViewport,
                             Qt::UniqueConnection);
    }

    // The file sections of the two levels' pointers.
    static bool isLevelSection(short sectionId);
    static bool isRenderLevelSection(short sectionId);
    void save(KyOutFile* file) const;

    void finalize(KyGeometry& geom, bool isRender);
    // Whether a subdivision was skipped since the last call; the shape then rebuilds its geometry.
    bool takeDeferred();
    bool levelsDiffer() const;

    QPointer<KyIntProperty> viewportLevel;
    QPointer<KyIntProperty> renderLevel;

private:
    bool m_deferred = false;
};
