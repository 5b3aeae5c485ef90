#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtGui/QColor>

// The scripts' static object "ColorDialog": the toolkit's colour dialog, through the message
// service, and its custom and standard colour cells, which every later colour dialog of the
// process shares. A cancelled dialog answers an invalid colour; a cell outside the dialog's
// answers one too and takes nothing.
class KYCORE_EXPORT KSColorDialog : public QObject
{
    Q_OBJECT
public:
    KSColorDialog();
    ~KSColorDialog() override;

public slots:
    // Starts from white.
    QColor getColor();
    QColor getColor(const QColor& initial);
    int customCount();
    QColor customColor(int i);
    void setCustomColor(int i, const QColor& c);
    void setStandardColor(int i, const QColor& c);
};
