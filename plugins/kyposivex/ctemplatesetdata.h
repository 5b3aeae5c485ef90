#pragma once

#include "ctemplatedata.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A set of templates that suits the figures whose name stems it lists.
struct CTemplateSetData
{
    QString name;
    QString dynamicsFile;
    QStringList figureNames;
    QList<CTemplateData> templates;
};
