#pragma once

#include <QtCore/QString>

// One template of a set: the tab title it is shown under and its file in the Posivex folder.
struct CTemplateData
{
    QString label;
    QString file;
};
