// The frame of the Poser importer: what it tells the import manager, the questions and the undo
// step around one import, the line loop with its parse modes and braces, and the reports.
#include "kypz3importer.h"

#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3binmorph.h"
#include "kypz3channelgrouptree.h"
#include "kypz3geomitem.h"
#include "kypz3inputfile.h"
#include "kypz3keyword.h"
#include "kypz3nodeitem.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kysourcefiledata.h"
#include "base/kytextcodec.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kyelement.h"
#include "elements/kylight.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "interface/kynodedlg.h"
#include "properties/kyproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "shapes/kysubdshape.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>

#include <climits>
#include <optional>
#include <utility>

namespace {

// By extension index: the nine plain forms, then their compressed twins in the same order.
const char* const kyPz3Extensions[] = {"pz3", "pz2", "cr2", "lt2", "cm2", "pp2", "fc2", "hd2", "hr2",
                                       "pzz", "p2z", "crz", "ltz", "cmz", "ppz", "fcz", "hdz", "hrz"};
constexpr int kyPz3NumExtensions = int(sizeof(kyPz3Extensions) / sizeof(kyPz3Extensions[0]));
const int kyPz3KindOfPlainIndex[] = {KyPZ3Importer::SceneFile,    KyPZ3Importer::PoseFile,
                                     KyPZ3Importer::FigureFile,   KyPZ3Importer::LightSetFile,
                                     KyPZ3Importer::CameraSetFile, KyPZ3Importer::PropFile,
                                     KyPZ3Importer::FacePoseFile, KyPZ3Importer::HandPoseFile,
                                     KyPZ3Importer::HairFile};

int kyPz3ExtensionIndex(const QString& filename)
{
    const QString extension = KyFileIO::getFileExtension(filename);
    for (int i = 0; i < kyPz3NumExtensions; ++i) {
        if (extension == QLatin1String(kyPz3Extensions[i]))
            return i;
    }
    return -1;
}

// Which digits a "GetStringRes" token holds: the first two runs of decimal digits, each clamped to
// the int range; a run that is missing reads as 0.
void kyPz3StringResNumbers(const char* token, int& table, int& index)
{
    long long numbers[2] = {0, 0};
    int found = 0;
    const char* p = token;
    while (*p && found < 2) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        long long value = 0;
        while (*p >= '0' && *p <= '9') {
            if (value <= INT_MAX)
                value = value * 10 + (*p - '0');
            ++p;
        }
        numbers[found++] = qMin<long long>(value, INT_MAX);
    }
    table = int(numbers[0]);
    index = int(numbers[1]);
}

} // namespace

KyPZ3Importer::KyPZ3Importer(QObject* parent)
    : KyImporter(parent)
{
}

KyPZ3Importer::~KyPZ3Importer()
{
    closeInputFiles();
    resetImportState();
}

KyFileIOFrame* KyPZ3Importer::getOptionsFrame() const
{
    return nullptr;
}

void KyPZ3Importer::getDefaultOptions(KyFileIOSettings&) const
{
}

bool KyPZ3Importer::recognize(const QString& filename) const
{
    return kyPz3ExtensionIndex(filename) >= 0;
}

int KyPZ3Importer::getNumExtensions() const
{
    return kyPz3NumExtensions;
}

QString KyPZ3Importer::getExtension(int i) const
{
    if (i < 0 || i >= kyPz3NumExtensions)
        return QString();
    return QString::fromLatin1(kyPz3Extensions[i]);
}

QString KyPZ3Importer::getDescription() const
{
    return tr("Poser Files");
}

int KyPZ3Importer::getFileKind(const QString& filename)
{
    const int index = kyPz3ExtensionIndex(filename);
    if (index < 0)
        return OtherFile;
    return kyPz3KindOfPlainIndex[index % 9];
}

bool KyPZ3Importer::isCompressedName(const QString& filename)
{
    const QString extension = KyFileIO::getFileExtension(filename);
    return extension.size() >= 3 && extension.at(2) == QLatin1Char('z');
}

// ---------------------------------------------------------------------------------------------
// Names

QString KyPZ3Importer::joinTokens(char** tokens, int first, int count)
{
    if (first < 0 || first >= count)
        return QString();
    const char* begin = tokens[first];
    if (qstrncmp(begin, "GetStringRes", 12) == 0) {
        int table = 0;
        int index = 0;
        kyPz3StringResNumbers(begin, table, index);
        return getStringRes(table, index);
    }
    // The tokens lie in order in one line buffer, each ended by the NUL that replaced the
    // separator after it; the last one ends at its own NUL.
    const char* end = tokens[count - 1] + qstrlen(tokens[count - 1]);
    QByteArray text(begin, end - begin);
    text.replace('\0', ' ');
    return KyTextCodec::decode(text);
}

int KyPZ3Importer::splitFigureIndex(QString& name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon < 1)
        return -1;
    const QByteArray number = name.mid(colon + 1).toLatin1();
    name.truncate(colon);
    return parseInt(number.constData());
}

// ---------------------------------------------------------------------------------------------
// Channel names

void KyPZ3Importer::addChannelName(KyProperty* property, const QString& name)
{
    m_channelNames.append(ChannelNameMap{property, name});
    // The first entry of a property and of an owner's name answer, as a walk of the list would.
    if (!m_channelNameByProperty.contains(property))
        m_channelNameByProperty.insert(property, name);
    const QPair<const KyElement*, QString> key(property ? property->getOwner() : nullptr, name);
    if (!m_channelByOwnerName.contains(key))
        m_channelByOwnerName.insert(key, property);
}

QString KyPZ3Importer::getChannelName(const KyProperty* property) const
{
    return m_channelNameByProperty.value(property);
}

KyProperty* KyPZ3Importer::findChannelProperty(KyElement* element, const QString& name) const
{
    if (!element)
        return nullptr;
    if (m_isPoseFile)
        return element->findProperty(name);
    // Entered under the owner it had; only one that changed hands since needs the walk.
    KyProperty* found = m_channelByOwnerName.value(QPair<const KyElement*, QString>(element, name));
    if (!found || found->getOwner() == element)
        return found;
    for (const ChannelNameMap& entry : m_channelNames) {
        if (entry.property && entry.property->getOwner() == element && entry.name == name)
            return entry.property;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reports

void KyPZ3Importer::reportError(const QString& message)
{
    const QString name = m_file ? m_file->name() : QString();
    error(tr("%1 on line %2 in %3").arg(message).arg(m_file ? m_file->lineNumber : 0).arg(name));
}

void KyPZ3Importer::reportWarning(const QString& message)
{
    if (!m_file) {
        info(tr("%1 while importing Poser File").arg(message));
        return;
    }
    info(tr("%1 on line %2 in %3").arg(message).arg(m_file->lineNumber).arg(m_file->name()));
}

// ---------------------------------------------------------------------------------------------
// The line loop

void KyPZ3Importer::getLine(char** tokens, int& count)
{
    count = 0;
    if (!m_file)
        return;
    m_file->getLine(tokens, count);
    ++m_file->lineNumber;
}

void KyPZ3Importer::pushMode()
{
    ++m_file->depth;
    m_modeStack.append(m_mode);
}

void KyPZ3Importer::popMode()
{
    closeBlock();
    if (--m_file->depth >= 0) {
        if (m_modeStack.isEmpty()) {
            qDebug("Stack underflow");
        } else {
            m_modeStack.removeLast();
        }
        if (!m_modeStack.isEmpty())
            m_mode = m_modeStack.constLast();
        return;
    }
    reportWarning(tr("Unexpected '}' found in file"));
    m_file->depth = 0;
}

// In line in the line loop, its one caller.
[[gnu::always_inline]] inline bool KyPZ3Importer::dispatchLine(char** tokens, int count)
{
    switch (m_mode) {
    case TopLevel:
        return parseTopLevel(tokens, count);
    case FigureBlock:
        return parseFigureBlock(tokens, count);
    case NodeBody:
        return parseNodeBody(tokens, count);
    case MaterialBlock:
        return readMaterial(tokens, count);
    case Doc:
        return parseDoc(tokens, count);
    case Version:
        return parseVersion(tokens, count);
    case AltGeom:
        return parseAltGeom(tokens, count);
    case IKChain:
        return parseIKChain(tokens, count);
    case MovieInfo:
        return parseMovieInfo(tokens, count);
    case Channels:
        return readChannels(tokens, count);
    case ChannelBody:
        return readChannelBody(tokens, count);
    case Keys:
        return m_skipKeys || readKeys(tokens, count);
    case TargetGeom:
        return readTargetGeom(tokens, count);
    case Deltas:
        return readDeltas(tokens, count);
    case JointParam:
        return parseJointParam(tokens, count);
    case DeformerChannel:
        return readDeformerChannel(tokens, count);
    case Groups:
        return readGroups(tokens, count);
    case GroupNode:
        return readGroupNode(tokens, count);
    default:
        break;
    }
    return true;
}

void KyPZ3Importer::closeBlock()
{
    switch (m_mode) {
    case ChannelBody:
        m_curChannel = nullptr;
        m_transformComponent = NoComponent;
        m_skipKeys = false;
        m_isColorChannel = false;
        break;
    case GroupNode:
        closeGroupNode();
        break;
    case Channels:
        // An ignored channel's block is read in the channels mode too; only the block itself ends.
        if (m_modeStack.size() < 2 || m_modeStack.at(m_modeStack.size() - 2) != Channels)
            closeChannels();
        break;
    case Keys:
        storePendingKey(1);
        setBlockKeys();
        // The next keys block looks at its channel, and at the time step, anew.
        m_keyedChannel = nullptr;
        break;
    case NodeBody:
        if (!m_transformKeys.empty())
            applyTransformKeys(m_curNode, m_transformKeys, m_version);
        m_jointParamsRead = false;
        m_deformerInFollowed = false;
        break;
    case MaterialBlock:
        if (!m_material) {
            qDebug("NULL m_material");
            break;
        }
        // The map alone gives the transparency.
        if (m_material->getOpacityMap())
            m_material->setBaseOpacity(1.0f);
        break;
    default:
        break;
    }
}

bool KyPZ3Importer::inputAtEnd()
{
    if (m_file && (m_file->hasBufferedInput() || !m_file->atEnd())) [[likely]]
        return false;
    while (m_file && m_file->atEnd()) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
        if (!m_openPaths.isEmpty())
            m_openPaths.removeLast();
        if (!m_fileStack.isEmpty())
            m_file = m_fileStack.takeLast();
    }
    return !m_file;
}

void KyPZ3Importer::closeInputFiles()
{
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    while (!m_fileStack.isEmpty()) {
        KyPz3InputFile* file = m_fileStack.takeLast();
        file->close();
        delete file;
    }
    m_openPaths.clear();
}

bool KyPZ3Importer::parseLines()
{
    // Allocated once; the tokens point into the current file's line buffer.
    char* tokens[KyTextInputFile::maxTokens];
    bool goOn = true;
    // Bytes still in the reader's buffer answer the end question without a call.
    while (goOn && ((m_file && m_file->hasBufferedInput()) || !inputAtEnd())) {
        int count = 0;
        getLine(tokens, count);
        if (count < 1)
            continue;
        switch (tokens[0][0]) {
        case '*':
            break;
        case '{':
            pushMode();
            break;
        case '}':
            popMode();
            break;
        default:
            if (kyPz3Is(tokens[0], "readScript")) {
                if (count < 2)
                    reportError(tr("No script name was specified"));
                else
                    goOn = openIncludedFile(joinTokens(tokens, 1, count));
            } else {
                goOn = dispatchLine(tokens, count);
            }
            break;
        }
    }
    return goOn;
}

// ---------------------------------------------------------------------------------------------
// One import

unsigned int KyPZ3Importer::read(const QString& filename, const KyFileIOSettings&)
{
    // 1. Nothing of an earlier import is kept.
    resetImportState();
    m_searchFolders.clear();
    m_searchFolderIsRoot.clear();
    m_keepAsking = true;
    m_itemBlock.clear();
    m_itemBlockNodes.clear();
    m_nonFiniteFiles.clear();
    closeInputFiles();
    // The mode machine at its start also for an import that ends before the parse.
    m_mode = TopLevel;
    m_modeStack = {TopLevel};
    // Lights replaced by a spot light go once nothing of this import can reach them any more.
    struct ReplacedLights
    {
        QList<QPointer<KyLight>>& lights;
        ~ReplacedLights()
        {
            for (const QPointer<KyLight>& light : std::as_const(lights)) {
                if (light && kyScene)
                    kyScene->removeNode(light);
            }
            lights.clear();
        }
    } replacedLights{m_replacedLights};

    // 2. Names.
    m_fileName = getShortFileName(filename);
    m_locateFolder = getFilePath(filename);
    m_figureLabel.clear();
    if (kyApp)
        kyApp->statusLine(tr("Importing %1 ...").arg(m_fileName), true);

    // 3. The kind.
    m_handSide = 2;
    m_fileKind = getFileKind(filename);
    if (m_fileKind == FigureFile)
        m_figureLabel = getBaseFileName(m_fileName);
    const bool compressed = isCompressedName(filename);

    // A file that is not what its name claims changes nothing: it is refused before anything is
    // asked or removed.
    if (const QString wrong = checkPoserFile(filename, compressed); !wrong.isEmpty()) {
        error(tr("The file %1 is not a Poser file: %2").arg(filename, wrong));
        return KY_FILE_FORMAT_INVALID;
    }

    // 4. A pose applies to the primary selection, which is asked for when there is none.
    m_isPoseFile = m_fileKind >= PoseFile;
    m_curFrame = 0;
    if (m_isPoseFile && kyScene) {
        const KyTime step = kyScene->getTimeStep();
        m_curFrame = step > 0 ? int(kyScene->getTime() / step) : 0;
    }
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (m_isPoseFile && m_fileKind != LightSetFile && m_fileKind != CameraSetFile && kyScene
        && !kyScene->getPrimarySelection()) {
        // Without an interface nobody can choose: the pose is not applied.
        if (!window) {
            info(tr("No item is selected to apply %1 to; the file was not read").arg(m_fileName));
            return KY_NO_ERROR;
        }
        KyNodeDlg chooser(window, nullptr, "KyNode", true);
        chooser.setWindowTitle(tr("Select an item from the scene"));
        if (KyMessageService::execDialog(&chooser) != QDialog::Accepted)
            return KY_NO_ERROR;
        KyNode* chosen = chooser.getNode();
        if (!chosen)
            return KY_NO_ERROR;
        kyScene->setPrimarySelection(chosen);
    }

    // 5. Which hand.
    if (m_fileKind == HandPoseFile) {
        const int answer = KyMessageService::ask(
            QApplication::activeModalWidget(), KyMessageService::Information, tr("Apply Hand Pose"),
            tr("Which Hand would you like to pose?"), {tr("Right"), tr("Left"), tr("&Cancel")}, 0, 2);
        if (answer != 0 && answer != 1)
            return KY_OPERATION_CANCELLED;
        m_handSide = answer;
    }

    // 6. The file.
    auto* file = new KyPz3InputFile(filename, compressed);
    if (!file->open()) {
        delete file;
        return KY_UNABLE_TO_OPEN_FILE;
    }
    m_file = file;
    const QString canonical = QFileInfo(filename).canonicalFilePath();
    m_openPaths.append(canonical.isEmpty() ? filename : canonical);

    // 7. The kinds that change what is there are one undo step.
    std::optional<KyUndoStackHold> hold;
    if (m_fileKind >= PoseFile && m_fileKind <= HandPoseFile)
        hold.emplace();
    // A scene's lights and cameras go in steps of their own, taken only once the file was read:
    // until then a hold keeps them, so that a file that fails can give them back.
    std::optional<KyUndoStackHold> replaced;
    QList<QPointer<KyNode>> oldLights;
    QList<QPointer<KyNode>> oldCameras;
    if (m_fileKind == SceneFile && kyScene && kyUndoStack) {
        for (int i = 0; i < kyScene->getNumLights(); ++i)
            oldLights.append(kyScene->getLight(i));
        for (int i = 0; i < kyScene->getNumCameras(); ++i)
            oldCameras.append(kyScene->getCamera(i));
        replaced.emplace();
    }

    // What a file that fails added goes again: the nodes there are now stay, the rest go. The
    // lights and cameras taken away below count as there, so that those given back stay.
    QSet<const KyNode*> nodesBefore;
    for (int i = 0; kyScene && i < kyScene->getNumNodes(); ++i)
        nodesBefore.insert(kyScene->getNode(i));

    // 8. What a scene, light set or camera set replaces.
    if (kyScene) {
        if (m_fileKind == SceneFile || m_fileKind == LightSetFile)
            kyScene->removeAllLights();
        if (m_fileKind == SceneFile || m_fileKind == CameraSetFile)
            kyScene->removeAllCameras();
    }
    // Without a hold of the import's own nothing it does is recorded, the scene's kept removals
    // included.
    if (replaced)
        kyUndoStack->lock();
    const auto rollBack = [&] {
        closeInputFiles();
        if (hold)
            hold->cancel();
        QList<QPointer<KyNode>> added;
        for (int i = 0; kyScene && i < kyScene->getNumNodes(); ++i) {
            if (!nodesBefore.contains(kyScene->getNode(i)))
                added.append(kyScene->getNode(i));
        }
        for (const QPointer<KyNode>& node : std::as_const(added)) {
            if (node)
                kyScene->removeNode(node.data());
        }
        if (replaced) {
            kyUndoStack->unlock();
            replaced->cancel();
        }
    };

    // 9. A fresh parse.
    m_mode = TopLevel;
    m_modeStack.clear();
    m_modeStack.append(TopLevel);
    m_version = 4.0f;
    m_skipKeys = false;
    m_lastKeyFrame = 0;
    m_rejectedMorphs = 0;
    m_movieTime = -1;
    m_loopStart = -1;
    m_loopEnd = -1;
    m_limitsAnswer = 0;
    beginChannel();
    m_skipKeys = false;
    m_curJointParam = nullptr;
    m_curMorphItem = nullptr;
    m_curDeformer = nullptr;
    m_jointParamsRead = false;
    m_groupTree.reset();
    m_keyPending = false;
    m_keyedChannel = nullptr;
    m_keyedFloat = nullptr;
    m_blockKeys.clear();
    m_transformKeys.clear();
    m_transformKeyByFrame.clear();
    m_curFigure = nullptr;
    m_curNode = nullptr;
    m_curIKChain = nullptr;
    m_material = nullptr;
    m_figureGeom = nullptr;
    m_binMorphFile = nullptr;
    m_figureResName.clear();
    m_altGeomName.clear();
    m_deformerInFollowed = false;
    m_handFileIsLeft = false;

    // 10. The lines; a throw takes back what they added, as a stop does.
    bool completed = false;
    {
        // The numbers of the file that are no finite values are said once a file.
        struct Watch : KyNumberWatch
        {
            KyPZ3Importer* importer = nullptr;
            void nonFinite() override { importer->noteNonFinite(); }
        } watch;
        watch.importer = this;
        const KyNumberWatchScope watching(&watch);
        try {
            completed = parseLines();
            // A file that ends inside a keys block keeps the keys read.
            if (completed)
                setBlockKeys();
        } catch (...) {
            rollBack();
            throw;
        }
    }
    if (!completed) {
        const QString block = openBlockName();
        rollBack();
        info(tr("Nothing of %1 was kept: its reading stopped in the block \"%2\"").arg(m_fileName, block));
        return KY_OPERATION_FAILED;
    }
    // Refused as a whole before anything of it is kept or taken away.
    if (const QString refusal = unfinishedFileRefusal(); !refusal.isEmpty()) {
        rollBack();
        error(tr("The file %1 is not a whole Poser file: %2").arg(filename, refusal));
        return KY_FILE_FORMAT_INVALID;
    }
    if (replaced) {
        // The lights and cameras the file replaces go now, each kind one step as before.
        kyUndoStack->unlock();
        replaced->cancel();
        replaced.reset();
        for (const auto& [nodes, caption] : {std::pair{&oldLights, KyScene::tr("Delete Lights")},
                                             std::pair{&oldCameras, KyScene::tr("Delete Cameras")}}) {
            KyUndoStackHold removal;
            for (const QPointer<KyNode>& node : std::as_const(*nodes)) {
                if (node)
                    kyScene->removeNode(node.data());
            }
            removal.accept(caption);
        }
    }

    // 11 to 15. The finishing steps.
    finishImport();
    if (m_isPoseFile)
        askAddFramesToPlayRange();
    applySmartParent();
    applySubdivisionRequests();
    if (!m_isPoseFile) {
        addSourceFileData(filename);
        selectLoadedItem();
    }
    leaveOutUnfinishedBlock();

    // 16.
    if (hold)
        hold->accept(QStringLiteral("\"%1\"").arg(m_fileName));

    // 17.
    return KY_NO_ERROR;
}

void KyPZ3Importer::askAddFramesToPlayRange()
{
    if (!kyScene)
        return;
    const KyTime step = kyScene->getTimeStep();
    if (step <= 0)
        return;
    const KyTimeRange play = kyScene->getPlayRange();
    if (m_lastKeyFrame <= play.getEnd() / step)
        return;
    const int answer = KyMessageService::ask(
        QApplication::activeModalWidget(), KyMessageService::Question, tr("Add Frames to Play Range?"),
        tr("Do you want to add frames to the current animation in order to import the entire pose?"),
        {tr("&Yes"), tr("&No")}, 0, -1);
    if (answer != 0)
        return;
    const KyTime end = KyTime(qMin<qint64>(qint64(m_lastKeyFrame) * step, INT_MAX));
    KyTimeRange anim = kyScene->getAnimRange();
    if (anim.getEnd() < end) {
        anim.setEnds(anim.getStart(), end);
        kyScene->setAnimRange(anim);
    }
    kyScene->setPlayRange(KyTimeRange(play.getStart(), end));
}

void KyPZ3Importer::applySubdivisionRequests()
{
    for (const KyPz3SubDNode& request : std::as_const(m_subdRequests))
        KySubDShape::convertToSubD(request.node, request.level);
}

void KyPZ3Importer::selectLoadedItem()
{
    if (!kyScene)
        return;
    KyNode* chosen = nullptr;
    for (int i = 0; i < m_sceneItems.count() && !qobject_cast<KySkeleton*>(chosen); ++i) {
        const KyPz3SceneItem& item = m_sceneItems.at(i);
        if (!item.node || !item.madeByImport || kyScene->findNodeIndex(item.node) < 0)
            continue;
        if (!chosen || qobject_cast<KySkeleton*>(item.node))
            chosen = item.node;
    }
    if (!chosen)
        return;
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(chosen);
}

void KyPZ3Importer::addSourceFileData(const QString& filename)
{
    for (int i = 0; i < m_sceneItems.count(); ++i) {
        const KyPz3SceneItem& item = m_sceneItems.at(i);
        if (!item.node)
            continue;
        if (auto* data = qobject_cast<KySourceFileData*>(item.node->findDataItem(QStringLiteral("SourceFileData"))))
            data->setSourceFilePath(filename);
        else
            item.node->addDataItem(new KySourceFileData(filename));
    }
}
