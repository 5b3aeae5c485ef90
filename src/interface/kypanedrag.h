#pragma once

#include "base/kycoreexport.h"
#include "base/kypayloaddrag.h"

#include <QtCore/QString>

class KyPane;
class QMimeData;
class QWidget;

// The drag of a pane tab onto another pane group or the main window. Its payload names the pane
// by its place in the pane manager's list together with a token made once per run, so that only
// this process can resolve it: data from another program never turns into a pointer here.
class KYCORE_EXPORT KyPaneDrag : public KyPayloadDrag
{
    Q_OBJECT
public:
    KyPaneDrag(const KyPane* pane, QWidget* dragSource);
    ~KyPaneDrag() override;

    static QString mimeType();
    // The payload that names the pane in this run; empty for a pane the manager does not list.
    static QByteArray encodePane(const KyPane* pane);
    // The pane such data names in this run, null otherwise.
    static KyPane* decodePanePtr(const QMimeData* data);
};
