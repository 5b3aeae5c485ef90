#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

// One frame of a movie: an image held in memory, or the name of an image file already written.
struct KyFrame
{
    bool isFile = false;
    QString filename;
    QImage image;
};
