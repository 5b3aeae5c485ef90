#pragma once

#include "fileio/kyimporter.h"

#include "kypz3sceneitemlist.h"

#include "base/kytsharedpointer.h"
#include "base/kytime.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <memory>
#include <vector>

class KyBasicCamera;
class KyDefaultMaterial;
class KyERCLink;
class KyElement;
class KyLight;
class KyMaterial;
class KyMorph;
class KyNode;
class KyNumericProperty;
class KyPoserIKChain;
class KyPoserJoint;
class KyPoserJointParam;
class KyProperty;
class KyPz3BinMorph;
class KyPz3ChannelGroupTree;
struct KyPz3ChannelGroup;
class KyPz3GeomItem;
class KyPz3InputFile;
class KySkeleton;
class KyTexture;
class KyWarpFieldModifier;
struct KyPz3NodeItem;

// Reads the Poser family of text files (scenes, figures, props, hair, poses, lights, cameras, faces
// and hands, plain or gzip-compressed) into the scene. The frame here opens the file, asks what a
// file kind needs asked, holds the undo step of the kinds that are one step, and runs the line loop:
// braces push and pop the parse mode, "readScript" includes another file, and every other line goes
// to the block handler of the current mode.
class KyPZ3Importer : public KyImporter
{
    Q_OBJECT
public:
    enum ParseMode {
        TopLevel = 0,
        FigureBlock = 1,
        NodeBody = 2,
        Channels = 3,
        ChannelBody = 4,
        Keys = 5,
        MaterialBlock = 6,
        MovieInfo = 7,
        Doc = 8,
        Version = 9,
        Ignore = 10,
        TargetGeom = 11,
        Deltas = 12,
        JointParam = 13,
        AltGeom = 14,
        IKChain = 15,
        DeformerChannel = 16,
        Groups = 17,
        GroupNode = 18
    };
    Q_ENUM(ParseMode)

    // What a file is, by its extension.
    enum FileKind {
        SceneFile = 0,
        FigureFile = 1,
        PropFile = 2,
        HairFile = 3,
        PoseFile = 4,
        LightSetFile = 5,
        CameraSetFile = 6,
        FacePoseFile = 7,
        HandPoseFile = 8,
        OtherFile = 9
    };

    // Included files nest no deeper than this.
    static constexpr int maxOpenFiles = 32;

    // Why a file is no Poser file, read up to its first item block: binary data before it, or no
    // such block at all. Empty when it is one, and when it cannot be opened (reading says so).
    static QString checkPoserFile(const QString& filename, bool compressed);

    // A node whose shape becomes a subdivision shape of the level once the file was read.
    struct KyPz3SubDNode
    {
        KyNode* node = nullptr;
        int level = 0;
    };
    // Two channels that a figure block links, resolved once the file was read.
    struct KyPz3LinkParm
    {
        KyNode* firstNode = nullptr;
        KyNode* secondNode = nullptr;
        QString firstChannel;
        QString secondChannel;
    };

    // Which transform value a channel drives, in the order of a key record's fields.
    enum TransformComponent {
        NoComponent = -1,
        XTrans = 0,
        YTrans = 1,
        ZTrans = 2,
        XRot = 3,
        YRot = 4,
        ZRot = 5,
        UniformScale = 6,
        XScale = 7,
        YScale = 8,
        ZScale = 9
    };
    // The transform keys of one frame of a node body, in Poser units and degrees; the mask has
    // the bit 1 << component of each value that a key set.
    struct Pz3Key
    {
        float values[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        int frame = 0;
        unsigned char codes[10] = {};
        quint32 mask = 0;
    };
    // A value operation whose source was not read yet, retried once the file was read.
    struct KyPz3ERCLink
    {
        QPointer<KyNumericProperty> property;
        int figureIndex = -1;
        QString nodeName;
        QString channelName;
        double scalar = 1.0;
        int operation = 0;
        QPointer<KyERCLink> placeholder;
    };
    // A morph that a channel found or made. filled: this import gave it deltas, which are checked
    // against the node's mesh once the file was read.
    struct KyPz3MorphItem
    {
        KyMorph* morph = nullptr;
        KyNode* node = nullptr;
        bool filled = false;
    };
    struct KyPz3DeformerChannelItem
    {
        KyWarpFieldModifier* modifier = nullptr;
        KyNode* node = nullptr;
    };

    Q_INVOKABLE explicit KyPZ3Importer(QObject* parent = nullptr);
    ~KyPZ3Importer() override;

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;
    bool recognize(const QString& filename) const override;
    int getNumExtensions() const override;
    QString getExtension(int i) const override;
    QString getDescription() const override;

    // The kind of a file by its extension; OtherFile for any extension not listed.
    static int getFileKind(const QString& filename);
    // Whether a file of that name is read through gzip: the third character of its extension is "z".
    static bool isCompressedName(const QString& filename);

    // The name argument of a keyword: the line's text from token first to the end of the last token
    // (each token's end becomes one blank), or the string resource a "GetStringRes" token names.
    static QString joinTokens(char** tokens, int first, int count);
    // Cuts a ":N" figure index off a name and returns N, read as an integer field (0 when it is
    // no number); -1 and the name left as it is when the name holds no ":" after its first
    // character.
    static int splitFigureIndex(QString& name);

    // The built-in string resources: an empty text and a debug line for an unknown table or index.
    static QString getStringRes(int table, int index);
    static QString getStringRes1024(int index);
    static QString getStringRes1025(int index);
    static QString getStringRes1026(int index);
    static QString getStringRes1027(int index);
    static QString getStringRes1028(int index);
    static QString getStringRes1029(int index);
    static QString getStringRes1037(int index);
    static QString getStringRes1052(int index);

    // The names the file gives the properties it made.
    void addChannelName(KyProperty* property, const QString& name);
    QString getChannelName(const KyProperty* property) const;
    KyProperty* findChannelProperty(KyElement* element, const QString& name) const;

    // Poser paths (drive-letter, "Runtime"-relative and colon paths) turned into existing files:
    // as written, under each Poser content folder, in the folders learnt from located files, and,
    // with mayAsk, by asking the user.
    bool resolveRuntimePath(const QString& path, QString& resolved, bool mayAsk);
    bool resolveTexturePath(const QString& path, QString& resolved, bool mayAsk);
    bool resolveGeometryPath(const QString& path, QString& resolved, bool mayAsk);
    bool findInSearchFolders(const QString& path, QString& resolved) const;
    bool findInContentFolders(const QString& fileName, QString& resolved) const;
    bool locateFile(const QString& path, QString& resolved, bool isImage);
    void addSearchFolder(const QString& requested, const QString& located);
    // Makes the named file the current input; the present one resumes when it ends. Always true:
    // a file that cannot be found or opened is reported and the parse goes on.
    bool openIncludedFile(const QString& name);

    // Figure assembly. Figures are found by the figure index of the file's figure-member names,
    // their parts by actor name; props, lights and cameras through their scene items.
    KySkeleton* getFigure(int figureIndex, bool create);
    KySkeleton* getSelectedFigure();
    KyNode* getNode(KyNode* container, const QString& name);
    // kind: 0 a plain node, 1 a warp-field base, 2 a warp field, 3 a warp-field zone.
    KyNode* getOrCreateSceneNode(const QString& name, int kind);
    KyNode* findFigureNode(const QString& name);
    static KyPoserJoint* getPoserJoint(const KyNode* node);
    // Warp fields, their bases and zones: deformer props, which get no shapes.
    static bool isWarpFieldNode(const KyNode* node);
    KyPz3NodeItem* getNodeItem(KyNode* node);
    KyPz3NodeItem* findNodeItem(const KyNode* node) const;
    KyPz3SceneItem* findSceneItem(const KyNode* node);
    KyPz3SceneItem* findSceneItemByName(const QString& name);
    // The text, or "text (2)", "text (3)"... when a node of the scene has that label already.
    QString uniqueLabel(const QString& text);

    // Cameras and lights of the file's blocks.
    KyBasicCamera* findOrMakeCamera(const QString& name);
    KyLight* findOrMakeLight(const QString& name);

    // Referenced files, each read at most once an import.
    KyPz3GeomItem* getGeometry(const QString& fileName);
    KyPz3BinMorph* getBinaryMorphFile(const QString& fileName);

    // Materials and their maps.
    KyTSharedPointer<KyMaterial> getMaterial(KyNode* node, const QString& name);
    KyTexture* loadTexture(const QString& path);

    void addLinkParm(const KyPz3LinkParm& request);

    // Channels. The value-operation code of a keyword, or -1 when it is none.
    static int valueOpCode(const char* keyword);
    KyFloatProperty* getValueProperty(KyNode* node, const QString& name);
    void addRotationAxis(KyNode* node, int axis);
    KyPoserJointParam* getJointParam(KyPz3NodeItem* item, const QString& name, int type);
    KyPz3MorphItem* findOrMakeMorph(KyNode* node, const QString& name);
    KyPz3DeformerChannelItem* findOrMakeDeformerModifier(KyNode* node, const QString& name);

    // Keys.
    void storePendingKey(int code);
    // The keys block's float keys, set on the channel in the order read.
    void setBlockKeys();
    void setKey(KyProperty* property, int frame, float value, int colorIndex, int code);
    void addTransformKey(int frame, float value, int code);
    void applyTransformKeys(KyNode* node, std::vector<Pz3Key>& records, float version);
    void setRotationKey(KyNode* node, KyFloatProperty* property, KyTime time, float value,
                        KyFloatProperty::InterpolationType interpolation);
    void turnOffLimits(KyNode* node);

    // Links between channels.
    void createERCLink(KyNumericProperty* driven, int figureIndex, const QString& nodeName,
                       const QString& channelName, double scalar, int operation, KyERCLink* placeholder,
                       bool defer);
    KyNumericProperty* findChannelByName(KyNode* node, const QString& name);
    static bool wouldCreateCycle(KyNumericProperty* source, KyNumericProperty* target);
    void resolveLinkParm(const KyPz3LinkParm& request);

protected:
    unsigned int read(const QString& filename, const KyFileIOSettings& options) override;

    // "%1 on line %2 in %3" through the file-IO error and info channels.
    void reportError(const QString& message);
    void reportWarning(const QString& message);
    // The next line of the current input file, counted in its line number.
    void getLine(char** tokens, int& count);
    void pushMode();
    void popMode();

    // The parse: the line loop, and the finishing steps that run whether it ended or stopped.
    bool parseLines();
    // The first number of an input file that was no finite value: one warning a file.
    void noteNonFinite();
    // Notes the item block (an actor, a prop, a light...) that a top-level line opened, with the
    // nodes it made: those since the scene held nodesBefore.
    void noteItemBlock(char** tokens, int count, int nodesBefore);
    // The innermost block still open: the item block, or the keyword of another, or "{".
    QString openBlockName() const;
    // A file that ended inside a block says so; the nodes of an unfinished item block go.
    void leaveOutUnfinishedBlock();
    // Why a file that was read to its end is refused all the same, or empty: a scene, light set or
    // camera set takes the place of the scene's lights or cameras only when it was read whole.
    QString unfinishedFileRefusal() const;
    bool dispatchLine(char** tokens, int count);
    // What a block does when its "}" is read, chosen by the mode being left.
    void closeBlock();

    // The block handlers; false stops the parse.
    bool parseTopLevel(char** tokens, int count);
    bool parseTopLevelLine(char** tokens, int count);
    bool parseVersion(char** tokens, int count);
    bool parseDoc(char** tokens, int count);
    bool parseNodeBody(char** tokens, int count);
    bool parseAltGeom(char** tokens, int count);
    bool parseFigureBlock(char** tokens, int count);
    bool parseIKChain(char** tokens, int count);
    bool readMaterial(char** tokens, int count);
    bool parseMovieInfo(char** tokens, int count);
    bool readChannels(char** tokens, int count);
    bool readChannelBody(char** tokens, int count);
    bool readGroups(char** tokens, int count);
    bool readGroupNode(char** tokens, int count);
    bool readKeys(char** tokens, int count);
    bool parseJointParam(char** tokens, int count);
    bool readTargetGeom(char** tokens, int count);
    bool readDeltas(char** tokens, int count);
    bool readDeformerChannel(char** tokens, int count);
    bool readValueOp(char** tokens, int count, int operation);

    // Steps of the channel handlers.
    void beginChannel();
    bool beginJointChannel(char** tokens, int count, int type, int axis);
    bool beginMorphChannel(char** tokens, int count);
    void beginGroupNode(char** tokens, int count);
    // The factor of the current channel's lengths: Poser units for translations and zone sizes.
    float channelScale() const;
    // "initValue" (when withDefault), "min", "max", "trackingScale" and "forceLimits" of the
    // current channel; handled tells whether the line was one of them.
    bool readChannelLimit(char** tokens, int count, bool scaled, bool withDefault, bool& handled);
    // "name", the value operations, "hidden" and "keys", which every channel block reads.
    bool readChannelCommon(char** tokens, int count, bool& handled);
    bool readPointAtTarget(char** tokens, int count);
    bool readSphereMatrices(char** tokens, int count);
    void readSoundFile(const QString& name);
    void bindDeformerProp(const QString& fullName);
    void parseDeformTarget(char** tokens, int count);
    void closeGroupNode();
    void closeChannels();
    void applyChannelGroups(KyNode* node, const KyPz3ChannelGroup* group, const QString& parentPath);
    void resolveLinks();
    // Empties the deltas of morphs this import filled that do not fit their node's mesh.
    void checkMorphVertexCounts();

    // "baseProp", "magnetDeformerProp" and "sphereZoneProp": kind as getOrCreateSceneNode's.
    bool openDeformerProp(char** tokens, int count, int kind, const QString& missing);
    // Node-body keywords with more than a line's work.
    void parseParent(char** tokens, int count);
    void parseSmartParent(char** tokens, int count);
    bool parseGeomCustom();
    bool parseObjFileGeom(char** tokens, int count);
    bool parseGeomHandlerGeom(char** tokens, int count);
    bool parseNodeMaterial(char** tokens, int count);
    void changeLightType();
    void applyGenitalsOff();
    void parseWeld(char** tokens, int count);
    void parseLinkParms(char** tokens, int count);
    void parseIKGoal(const QString& name);
    // The keyword's name argument as a node of this import's figures.
    KyNode* findFigureNode(char** tokens, int first, int count);
    void fixUpCameras();
    void placeDroppedItems();
    // Records a node made by this import under its label, for the unique labels.
    void noteLabel(KyNode* node);
    // Clears what an earlier import left.
    void resetImportState();
    // Whether no input is left: exhausted files are closed and the suspended one resumes.
    bool inputAtEnd();
    void closeInputFiles();
    void finishImport();
    void askAddFramesToPlayRange();
    void applySmartParent();
    void applySmartParent(KyPz3NodeItem* item);
    void applySubdivisionRequests();
    void addSourceFileData(const QString& filename);
    // The first figure the import made, else its first item, becomes the only selection, so that
    // what was loaded is what the panes and tools work on next.
    void selectLoadedItem();

    // The state of one import.
    int m_fileKind = OtherFile;
    bool m_isPoseFile = false;
    int m_curFrame = 0;
    int m_lastKeyFrame = 0;
    int m_handSide = 2;
    float m_version = 4.0f;
    QString m_fileName;
    QString m_locateFolder;
    QString m_figureLabel;
    ParseMode m_mode = TopLevel;
    QList<ParseMode> m_modeStack;
    KyPz3InputFile* m_file = nullptr;
    QList<KyPz3InputFile*> m_fileStack;
    // Canonical paths of the current and suspended input files.
    QStringList m_openPaths;
    bool m_skipKeys = false;
    int m_figureResVertexCount = 0;
    int m_rejectedMorphs = 0;
    int m_movieTime = -1;
    int m_loopStart = -1;
    int m_loopEnd = -1;
    int m_limitsAnswer = 0;

    // The channel being read and what its keys go to.
    KyProperty* m_curChannel = nullptr;
    TransformComponent m_transformComponent = NoComponent;
    int m_colorIndex = 0;
    bool m_isColorChannel = false;
    bool m_keyTimeWarned = false;
    KyPoserJointParam* m_curJointParam = nullptr;
    KyPz3MorphItem* m_curMorphItem = nullptr;
    KyPz3DeformerChannelItem* m_curDeformer = nullptr;
    bool m_jointParamsRead = false;
    std::unique_ptr<KyPz3ChannelGroupTree> m_groupTree;
    // The key of a "k" line until its interpolation is known.
    int m_pendingKeyFrame = 0;
    float m_pendingKeyValue = 0.0f;
    bool m_keyPending = false;
    // The channel the keys block keys, the same as a float property when it is one, and the
    // scene's time step when its first key came.
    KyProperty* m_keyedChannel = nullptr;
    KyFloatProperty* m_keyedFloat = nullptr;
    KyTime m_keyStep = 0;
    // The float keys of the keys block read so far, set on m_keyedFloat when the block ends: a
    // dial's thousand keys are then read in one run and set in one run, each loop staying in the
    // processor's caches.
    std::vector<KyFloatProperty::TimedValue> m_blockKeys;
    // The transform keys of the node body, by frame in the order frames first appear.
    std::vector<Pz3Key> m_transformKeys;
    QHash<int, int> m_transformKeyByFrame;
    // Items keep their place: the current pointers point into them.
    std::deque<KyPz3MorphItem> m_morphItems;
    QHash<QPair<const KyNode*, QString>, KyPz3MorphItem*> m_morphItemByName;
    std::deque<KyPz3DeformerChannelItem> m_deformerItems;
    QHash<QPair<const KyNode*, QString>, KyPz3DeformerChannelItem*> m_deformerItemByName;
    std::vector<KyPz3ERCLink> m_ercLinks;

    // Set by the blocks: the figure or stand-alone node the next block belongs to, the node whose
    // body is read, the chain of the last "inkyChain", the material a material block fills.
    KyNode* m_curFigure = nullptr;
    KyNode* m_curNode = nullptr;
    KyPoserIKChain* m_curIKChain = nullptr;
    KyDefaultMaterial* m_material = nullptr;
    KyPz3GeomItem* m_figureGeom = nullptr;
    KyPz3BinMorph* m_binMorphFile = nullptr;
    QString m_figureResName;
    QString m_altGeomName;
    bool m_deformerInFollowed = false;
    // Whether the hand file names its actors for the left hand.
    bool m_handFileIsLeft = false;

    KyPz3SceneItemList m_sceneItems;
    // Owned; the hash finds a node's item without walking the list.
    std::vector<std::unique_ptr<KyPz3NodeItem>> m_nodeItems;
    QHash<const KyNode*, KyPz3NodeItem*> m_nodeItemByNode;
    QList<KyBasicCamera*> m_cameras;
    QList<KyLight*> m_lights;
    // Lights that a "lightType" replaced while no undo step could keep them; removed from the
    // scene, which deletes them, once the import is over, as its records may name them until then.
    QList<QPointer<KyLight>> m_replacedLights;
    QList<KyPz3SubDNode> m_subdRequests;
    QList<KyPz3LinkParm> m_linkParms;
    // The geometry and binary morph files of this import by resolved path.
    std::vector<std::unique_ptr<KyPz3GeomItem>> m_geomItems;
    QHash<QString, KyPz3GeomItem*> m_geomByPath;
    std::vector<std::unique_ptr<KyPz3BinMorph>> m_binMorphs;
    QHash<QString, KyPz3BinMorph*> m_binMorphByPath;
    // The textures of this import by their image's base name.
    QHash<QString, KyTSharedPointer<KyTexture>> m_textures;
    // Labels of the scene's nodes, the first node of each; built on first use in an import.
    QHash<QString, KyNode*> m_labels;
    bool m_labelsBuilt = false;

    struct ChannelNameMap
    {
        KyProperty* property;
        QString name;
    };
    QList<ChannelNameMap> m_channelNames;
    QHash<const KyProperty*, QString> m_channelNameByProperty;
    QHash<QPair<const KyElement*, QString>, KyProperty*> m_channelByOwnerName;

    // Folders in which located files were found during this import, and whether each is a
    // content root (followed by a whole runtime path) or a plain folder (followed by a file name).
    QStringList m_searchFolders;
    QList<bool> m_searchFolderIsRoot;
    bool m_keepAsking = true;

    // The last item block a top-level line opened ("actor head:1"), and the nodes that line made.
    QString m_itemBlock;
    QList<QPointer<KyNode>> m_itemBlockNodes;
    // The input files that had a number that was no finite value, each said once.
    QStringList m_nonFiniteFiles;
};
