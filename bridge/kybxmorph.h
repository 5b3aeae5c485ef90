#pragma once

#include "kybxadapter.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class KyMorph;
class KyMorphDeltas;

// A morph and its sparse deltas, loaded from their own file when they are not loaded yet.
class KyBxMorph : public KyBxAdapter<IKyBxMorph>
{
public:
    explicit KyBxMorph(KyMorph* morph);
    // The morph's deltas, loaded from their file when needed; null when it holds none.
    static KyMorphDeltas* loadedDeltas(KyMorph* morph);

    const unsigned short* getLabel() override;
    const char* getName() override;
    bool getValueInfo(KyBxChannelInfo* info) override;
    int getVertexCount() override;
    int getNumDeltas() override;
    void getDelta(int index, int* vertex, float delta[3]) override;
    IKyBxPropertyGroup* getFirstPropertyGroup() override;
    int getNumProperties() override;
    IKyBxProperty* getProperty(int index) override;

private:
    KyMorph* m_morph;
    KyMorphDeltas* m_deltas;
    int m_vertexCount;
    int m_numDeltas;
    int m_numProperties;
    QString m_label;
    QByteArray m_name;
};
