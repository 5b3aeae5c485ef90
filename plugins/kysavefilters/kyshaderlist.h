#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>

class KyBase;
class KyElement;
class KyInFile;
class KyOutFile;
class KyRSLShader;

// The ordered shaders of a shader material or a shader light. The shaders are the owner's
// children, so that one a damaged file lists twice is deleted once, and are held weakly.
class KyShaderList
{
public:
    int size() const { return int(m_shaders.size()); }
    KyRSLShader* at(int index) const;
    const QList<QPointer<KyRSLShader>>& shaders() const { return m_shaders; }

    // Appends a shader not yet listed and makes owner its owner; false for one already listed.
    bool add(KyElement* owner, KyRSLShader* shader);
    // The count and a pointer to each shader, in list order.
    void save(KyOutFile* file, short sectionId) const;
    // Empties the list and reads the count and the pointers of a saved list; a count that the
    // section cannot hold is damage, and nothing of it is taken. The error code, or 0.
    unsigned int load(KyInFile* file);
    // A shader the file resolved for the list; null is not appended.
    void take(KyElement* owner, KyBase* target);

private:
    QList<QPointer<KyRSLShader>> m_shaders;
};
