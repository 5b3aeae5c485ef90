// What keeps a damaged Poser file from being half used: the look at a file before anything of the
// scene changes, the blocks a file ended inside, and the numbers that are no finite values.
#include "kypz3importer.h"

#include "kypz3inputfile.h"

#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kytextinputfile.h"

#include <cstring>

namespace {

// The keywords whose blocks make or change an item of the scene; a file holds at least one, or
// names another file that does.
bool kyPz3IsItemKeyword(const char* keyword)
{
    static const char* const keywords[] = {"actor", "prop", "figure", "light", "camera", "baseProp",
                                           "magnetDeformerProp", "sphereZoneProp", "readScript"};
    for (const char* item : keywords) {
        if (std::strcmp(keyword, item) == 0)
            return true;
    }
    return false;
}

// Text of the format holds no control characters but the blanks and line ends between tokens.
bool kyPz3IsBinary(char** tokens, int count)
{
    for (int i = 0; i < count; ++i) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(tokens[i]); *p; ++p) {
            if (*p < 0x20 || *p == 0x7F)
                return true;
        }
    }
    return false;
}

// The keyword that selects a mode, for the name of a block a file ended inside.
const char* kyPz3ModeKeyword(KyPZ3Importer::ParseMode mode)
{
    switch (mode) {
    case KyPZ3Importer::FigureBlock:
        return "figure";
    case KyPZ3Importer::Channels:
        return "channels";
    case KyPZ3Importer::Keys:
        return "keys";
    case KyPZ3Importer::MaterialBlock:
        return "material";
    case KyPZ3Importer::MovieInfo:
        return "movieInfo";
    case KyPZ3Importer::Doc:
        return "doc";
    case KyPZ3Importer::Version:
        return "version";
    case KyPZ3Importer::Deltas:
        return "deltas";
    case KyPZ3Importer::AltGeom:
        return "alternateGeom";
    case KyPZ3Importer::IKChain:
        return "inkyChain";
    case KyPZ3Importer::Groups:
        return "groups";
    case KyPZ3Importer::GroupNode:
        return "groupNode";
    default:
        return nullptr;
    }
}

} // namespace

QString KyPZ3Importer::checkPoserFile(const QString& filename, bool compressed)
{
    KyTextInputFile probe(filename, compressed, true);
    if (!probe.open())
        return QString();
    char* tokens[KyTextInputFile::maxTokens];
    int line = 0;
    while (!probe.atEnd()) {
        int count = 0;
        probe.getLine(tokens, count);
        ++line;
        if (count < 1)
            continue;
        if (kyPz3IsBinary(tokens, count))
            return tr("line %1 holds binary data, not text").arg(line);
        if (kyPz3IsItemKeyword(tokens[0]))
            return QString();
    }
    return tr("it ends before its first actor, figure or prop");
}

void KyPZ3Importer::noteNonFinite()
{
    const QString name = m_file ? m_file->name() : m_fileName;
    if (m_nonFiniteFiles.contains(name))
        return;
    m_nonFiniteFiles.append(name);
    reportWarning(tr("A number that is no finite value was read as 0"));
}

void KyPZ3Importer::noteItemBlock(char** tokens, int count, int nodesBefore)
{
    m_itemBlock = QString::fromLatin1(tokens[0]) + QLatin1Char(' ') + joinTokens(tokens, 1, count);
    m_itemBlockNodes.clear();
    for (int i = nodesBefore; kyScene && i < kyScene->getNumNodes(); ++i)
        m_itemBlockNodes.append(kyScene->getNode(i));
}

QString KyPZ3Importer::openBlockName() const
{
    QList<ParseMode> modes = m_modeStack;
    modes.append(m_mode);
    if (modes.contains(NodeBody))
        return m_itemBlock;
    for (qsizetype i = modes.size() - 1; i >= 0; --i) {
        if (const char* keyword = kyPz3ModeKeyword(modes.at(i)))
            return QString::fromLatin1(keyword);
    }
    return QStringLiteral("{");
}

QString KyPZ3Importer::unfinishedFileRefusal() const
{
    if (m_fileKind != SceneFile && m_fileKind != LightSetFile && m_fileKind != CameraSetFile)
        return QString();
    const bool itemOpen = m_mode == NodeBody || m_modeStack.contains(NodeBody);
    if (m_modeStack.size() <= 1 && !itemOpen)
        return QString();
    return tr("it ends inside the block \"%1\"").arg(openBlockName());
}

void KyPZ3Importer::leaveOutUnfinishedBlock()
{
    // A complete file leaves only the mode stack's outermost level and the top-level mode; an
    // item whose keyword came last, without its block, is unfinished too.
    const bool itemOpen = m_mode == NodeBody || m_modeStack.contains(NodeBody);
    if (m_modeStack.size() <= 1 && !itemOpen)
        return;
    if (!itemOpen) {
        info(tr("The file %1 ends inside the block \"%2\"").arg(m_fileName, openBlockName()));
        return;
    }
    info(tr("The file %1 ends inside the block \"%2\": what that block began was left out")
             .arg(m_fileName, m_itemBlock));
    for (const QPointer<KyNode>& node : std::as_const(m_itemBlockNodes)) {
        if (node && kyScene)
            kyScene->removeNode(node.data());
    }
    m_itemBlockNodes.clear();
}
