/*
 * Fills a location with its four values as given; no path is checked.
 */
#include "content/kycontentlocation.h"

KyContentLocation::KyContentLocation(int contentIndex, int folderType, const QString& fileName, const QString& folderPath)
    : m_contentIndex(contentIndex)
    , m_folderType(folderType)
    , m_fileName(fileName)
    , m_folderPath(folderPath)
{
}
