/*
 * Keeps a shader list in order through editing, saving and loading. Loading takes two steps:
 * load() empties the list and reads the pointers, then take() appends each shader as it is handed
 * over, so the list's order follows those calls.
 */
#include "kyshaderlist.h"

#include "kyrslshader.h"

#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

namespace {

// A pointer is the least a saved shader takes.
constexpr qint64 kyMinShaderBytes = 4;

} // namespace

KyRSLShader* KyShaderList::at(int index) const
{
    return index >= 0 && index < size() ? m_shaders.at(index).data() : nullptr;
}

// Unlike take(), which sets only the Qt parent, this also calls setOwner() on the new shader.
bool KyShaderList::add(KyElement* owner, KyRSLShader* shader)
{
    if (m_shaders.contains(shader))
        return false;
    KyScriptOwnership::take(shader);
    shader->setParent(owner);
    m_shaders.append(shader);
    shader->setOwner(owner);
    return true;
}

void KyShaderList::save(KyOutFile* file, short sectionId) const
{
    file->startSection(sectionId);
    file->writeInt(size());
    for (const QPointer<KyRSLShader>& s : m_shaders)
        file->writePointer(s.data(), 0);
    file->endSection();
}

unsigned int KyShaderList::load(KyInFile* file)
{
    m_shaders.clear();
    int count = 0;
    if (file->readInt(count) != 0)
        return KY_SECTION_LENGTH_EXCEEDED;
    // Widened to 64 bits before the multiplication, so a huge count cannot overflow; with 40 bytes
    // left, 10 shaders pass and 11 do not.
    if (count < 0 || qint64(count) * kyMinShaderBytes > file->getSectionBytesLeft())
        return KY_FILE_FORMAT_INVALID;
    for (int i = 0; i < count; ++i) {
        if (const unsigned int code = file->readPointer())
            return code;
    }
    return 0;
}

void KyShaderList::take(KyElement* owner, KyBase* target)
{
    if (!target)
        return;
    auto* shader = static_cast<KyRSLShader*>(target->assertCast("KyRSLShader"));
    if (!m_shaders.contains(shader)) {
        KyScriptOwnership::take(shader);
        shader->setParent(owner);
        m_shaders.append(shader);
    }
}
