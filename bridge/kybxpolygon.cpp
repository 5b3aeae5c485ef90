/*
 * Answers questions about one face by reading a corner array it points to but does not own; a
 * corner outside 0..count-1 gives -1, so a face with no corners never reads the array.
 */
#include "kybxpolygon.h"

#include "base/kyhalfedge.h"

KyBxPolygon::KyBxPolygon(int numCorners, const KyHalfEdge* corners, int material)
    : m_numCorners(numCorners), m_corners(corners), m_material(material)
{
}

int KyBxPolygon::getNumVertices()
{
    return m_numCorners;
}

int KyBxPolygon::getVertexIndex(int corner)
{
    return corner >= 0 && corner < m_numCorners ? int(m_corners[corner].vertIdx) : -1;
}

int KyBxPolygon::getMaterialIndex()
{
    return m_material;
}

int KyBxPolygon::getUVIndex(int corner)
{
    return corner >= 0 && corner < m_numCorners ? int(m_corners[corner].uvwIdx) : -1;
}
