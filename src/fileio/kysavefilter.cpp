#include "fileio/kysavefilter.h"

KySaveFilter::KySaveFilter(QObject* parent)
    : KyFileIO(parent)
{
}

KySaveFilter::~KySaveFilter() = default;
