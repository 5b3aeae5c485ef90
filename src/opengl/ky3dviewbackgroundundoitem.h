#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

class Ky3DViewport;

// A view's background before a change; undo and redo swap it with the current one.
class KYCORE_EXPORT Ky3DViewBackgroundUndoItem : public KyUndoItem
{
public:
    Ky3DViewBackgroundUndoItem(Ky3DViewport* viewport, const QColor& previous);
    ~Ky3DViewBackgroundUndoItem() override;

    void undo() override;
    int size() const override;

private:
    QPointer<Ky3DViewport> m_viewport;
    QColor m_color;
};
