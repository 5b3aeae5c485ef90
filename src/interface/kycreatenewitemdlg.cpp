/*
 * Asks for a name and a placement for a new camera, light or null and builds it in the scene. The
 * constructor looks up the active view's camera and the selected items of the same kind, and
 * showEvent() words and enables the choices from them. apply() takes over the fields once the name
 * is free, then createItem() adds the node, places it by the choice, gives it a target if asked
 * and leaves it as the only selected node. Camera and selected item are held by guarded pointers,
 * because either may be deleted while the dialog is open.
 */
#include "interface/kycreatenewitemdlg.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kyundostackhold.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kynumericnodeproperty.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <new>

namespace {

// These are the ids of the radio buttons, so the order must match the order of the addChoice()
// calls in the constructor.
enum KyNewItemChoice { ChoiceDefault = 0, ChoiceActive, ChoiceCopy, ChoiceReplace, ChoiceParent, ChoiceTarget };

const char kyCreateNewItemsGroup[] = "CreateNewItems";

// The settings key of each kind, in the order of the kinds.
const char* const kyCreateNewItemKeys[] = {"shwCamOptns", "shwPntLghtOptns", "shwDstLghtOptns",
                                           "shwSptLghtOptns", "shwNullOptns"};

// A null counts as selected item only when it is a plain node without object.
bool kyIsNull(const KyNode* node)
{
    // Compares the exact class name: a camera or light is a KyNode too and would pass a cast, but
    // its own meta object reports another name.
    return qstrcmp(node->metaObject()->className(), "KyNode") == 0 && !node->getObject();
}

} // namespace

struct KyCreateNewItemDlg::Private
{
    QString name;
    QString selectionText;
    QLineEdit* nameField = nullptr;
    QGroupBox* options = nullptr;
    QButtonGroup* choices = nullptr;
    QRadioButton* defaultChoice = nullptr;
    QRadioButton* activeChoice = nullptr;
    QRadioButton* copyChoice = nullptr;
    QRadioButton* replaceChoice = nullptr;
    QRadioButton* parentChoice = nullptr;
    QRadioButton* targetChoice = nullptr;
    QCheckBox* persistentTarget = nullptr;
    QPointer<KyCamera> viewCamera;
    // The last selected item of the kind that the constructor met; it stands for the selection
    // only while selectedCount is 1.
    QPointer<KyNode> selectedItem;
    NewItemType type = BasicCamera;
    int selectedCount = 0;
    int choice = ChoiceDefault;
    // True until a name has passed the check. After that apply() leaves name, choice and persist
    // as they were captured.
    bool checkName = true;
    bool replace = false;
    bool persist = false;
};

KyCreateNewItemDlg::KyCreateNewItemDlg(QWidget* parent, NewItemType type)
    : KyOptionsDialog(parent, "CreateNewItem")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->type = type;
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);

    // Any link of this chain may be missing. viewCamera is then null, and createItem() leaves the
    // new node's position and rotation alone for the active view choice.
    if (KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr) {
        KyViewportMgr* viewports = window->getViewportMgr();
        KyViewport* active = viewports ? viewports->getActiveViewport() : nullptr;
        Ky3DViewport* view = active ? active->get3DViewport() : nullptr;
        d->viewCamera = view ? view->getCamera() : nullptr;
    }

    QString typeName;
    switch (type) {
    case BasicCamera:
        typeName = tr("Camera");
        break;
    case PointLight:
        typeName = tr("PointLight");
        break;
    case DistantLight:
        typeName = tr("DistantLight");
        break;
    case SpotLight:
        typeName = tr("SpotLight");
        break;
    case NullNode:
        typeName = tr("Null");
        break;
    }

    // Only items of a matching kind are counted. The three light types share the whole light list,
    // so a selected spot light can be the source for a new point light.
    if (kyScene) {
        const auto consider = [&](KyNode* node) {
            if (node->isSelected()) {
                ++d->selectedCount;
                d->selectedItem = node;
            }
        };
        if (type == BasicCamera) {
            for (QListIterator<KyCamera*> it = kyScene->cameraListIterator(); it.hasNext();)
                consider(it.next());
        } else if (type == NullNode) {
            for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
                KyNode* node = it.next();
                if (kyIsNull(node))
                    consider(node);
            }
        } else {
            for (QListIterator<KyLight*> it = kyScene->lightListIterator(); it.hasNext();)
                consider(it.next());
        }
    }

    setWindowTitle(tr("Create New %1").arg(typeName));

    addWidget(new QLabel(tr("Please enter a name for the new %1 :").arg(typeName), this));
    d->nameField = new QLineEdit(getUniqueName(typeName), this);
    d->nameField->setObjectName(QStringLiteral("NewName"));
    addWidget(d->nameField);

    d->options = new QGroupBox(tr("Options :"), this);
    auto* optionsLayout = new QVBoxLayout(d->options);
    optionsLayout->setContentsMargins(margin, margin, margin, margin);
    optionsLayout->setSpacing(margin);
    d->choices = new QButtonGroup(d->options);
    const auto addChoice = [&](const QString& text, const char* name) {
        auto* button = new QRadioButton(text, d->options);
        button->setObjectName(QLatin1String(name));
        // The id is the number of buttons already in the group: the first gets 0, which is
        // ChoiceDefault, and the third gets 2, which is ChoiceCopy.
        d->choices->addButton(button, d->choices->buttons().size());
        optionsLayout->addWidget(button);
        return button;
    };
    const QString cameraName = d->viewCamera ? d->viewCamera->objectName() : QString();
    d->defaultChoice = addChoice(tr("Apply &Default Settings"), "NewDefault");
    d->activeChoice = addChoice(tr("Apply Active &Viewport Transforms : ") + QLatin1Char('<') + cameraName
                                    + QLatin1Char('>'),
                                "NewActive");
    d->copyChoice = addChoice(tr("Copy &Selected Item : "), "NewCopy");
    d->replaceChoice = addChoice(tr("Copy and &Replace Selected Item : "), "NewReplace");
    d->parentChoice = addChoice(tr("&Parent Selected Item(s) to %1").arg(typeName), "NewGroup");
    d->targetChoice = addChoice(tr("&Target %1 with Selected Item(s)").arg(typeName), "NewTarget");
    d->defaultChoice->setChecked(true);
    addOptionsWidget(d->options);
    d->persistentTarget = new QCheckBox(tr("Create a Persistent Point At Target (&Null)"), this);
    d->persistentTarget->setObjectName(QStringLiteral("NewPersist"));
    addOptionsWidget(d->persistentTarget);

    readOptions();

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : {static_cast<QWidget*>(d->nameField), static_cast<QWidget*>(d->defaultChoice),
                                static_cast<QWidget*>(d->activeChoice), static_cast<QWidget*>(d->copyChoice),
                                static_cast<QWidget*>(d->replaceChoice), static_cast<QWidget*>(d->parentChoice),
                                static_cast<QWidget*>(d->targetChoice),
                                static_cast<QWidget*>(d->persistentTarget)})
            help->setOnlineHelp(widget);
    }
}

KyCreateNewItemDlg::~KyCreateNewItemDlg() = default;

QString KyCreateNewItemDlg::getUniqueName(const QString& typeName)
{
    // The first free number wins, so gaps are filled: with "Camera 1" and "Camera 3" taken the
    // result is "Camera 2". Without a scene it is number 1.
    for (int number = 1;; ++number) {
        const QString candidate = QStringLiteral("%1 %2").arg(typeName).arg(number);
        if (!kyScene || !kyScene->findNode(candidate))
            return candidate;
    }
}

void KyCreateNewItemDlg::run(NewItemType type)
{
    KyCreateNewItemDlg dialog(kyApp ? kyApp->getInterface() : nullptr, type);
    KyMessageService::execDialog(&dialog);
}

void KyCreateNewItemDlg::showEvent(QShowEvent* event)
{
    if (d->selectedCount < 1)
        d->selectionText = tr("<None Selected>");
    else if (d->selectedCount == 1 && d->selectedItem)
        d->selectionText = QLatin1Char('<') + d->selectedItem->getLabel() + QLatin1Char('>');
    else
        d->selectionText = tr("<Multiple Selected>");
    // Copying needs exactly one source that still exists, so none or several selected items
    // disable both copy choices.
    const bool single = d->selectedCount == 1 && d->selectedItem;
    d->copyChoice->setEnabled(single);
    d->replaceChoice->setEnabled(single);
    // Built from the fixed text each time, so showing the dialog again does not append the
    // selection twice.
    d->copyChoice->setText(tr("Copy &Selected Item : ") + d->selectionText);
    d->replaceChoice->setText(tr("Copy and &Replace Selected Item : ") + d->selectionText);

    if (d->type == BasicCamera || d->type == NullNode)
        d->replaceChoice->hide();
    if (d->type != NullNode) {
        d->parentChoice->hide();
        d->targetChoice->hide();
    } else {
        // Asks for the scene's whole selection and not for selectedCount, since createItem()
        // parents or targets selected nodes of any kind.
        const bool anySelected = kyScene && kyScene->getNumSelectedNodes() >= 1;
        d->parentChoice->setEnabled(anySelected);
        d->targetChoice->setEnabled(anySelected);
    }
    QWidget::showEvent(event);
}

void KyCreateNewItemDlg::readOptions()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return;
    settings->pushPath(QLatin1String(kyCreateNewItemsGroup));
    // Each type has its own key, found by using the type as an index; without a stored value the
    // section starts hidden.
    const bool shown = settings->getBoolValue(QLatin1String(kyCreateNewItemKeys[d->type]), false);
    // Every pushPath() needs its popPath(), or later lookups would run inside this group.
    settings->popPath();
    if (shown)
        showOptions();
    else
        hideOptions();
}

void KyCreateNewItemDlg::writeOptions()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return;
    settings->pushPath(QLatin1String(kyCreateNewItemsGroup));
    settings->setBoolValue(QLatin1String(kyCreateNewItemKeys[d->type]), optionsShown());
    settings->popPath();
}

void KyCreateNewItemDlg::apply()
{
    if (d->checkName) {
        d->name = d->nameField->text();
        d->choice = d->choices->checkedId();
        d->persist = d->persistentTarget->isChecked();
        // A taken name ends the call with checkName still true, so the next apply reads the fields
        // afresh. Nothing is stored or created until then.
        if (kyScene && kyScene->findNode(d->name)) {
            KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Critical, tr("Name Error"),
                                  tr("A node with the name you chose already exists, please choose another name."),
                                  {tr("&OK")});
            return;
        }
        d->checkName = false;
    }
    // Stored whenever the name check is passed, even if the dialog was not accepted and no item is
    // made.
    writeOptions();
    if (result() == QDialog::Accepted && !d->name.isEmpty())
        createItem();
}

void KyCreateNewItemDlg::createItem()
{
    if (!kyScene)
        return;
    // Counted before the new node joins the scene; it bounds both loops over the selection below.
    const int selected = kyScene->getNumSelectedNodes();
    // Opened before the first change to the scene and accepted after the last one, so that the
    // whole creation falls into one undo step.
    KyUndoStackHold hold;

    KyNode* node = nullptr;
    switch (d->type) {
    case BasicCamera:
        node = new (std::nothrow) KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, false);
        break;
    case PointLight:
        node = new (std::nothrow) KyPointLight;
        break;
    case DistantLight:
        node = new (std::nothrow) KyDistantLight;
        break;
    case SpotLight:
        node = new (std::nothrow) KySpotLight;
        break;
    case NullNode:
        node = new (std::nothrow) KyNode;
        break;
    }
    if (!node)
        throw QStringLiteral("Out of Memory");
    node->setName(d->name.toUtf8().constData());
    kyScene->addNode(node);

    QPointer<KyNode> rememberedTarget;
    switch (d->choice) {
    case ChoiceActive:
        if (d->viewCamera) {
            node->setWSPos(d->viewCamera->getWSPos());
            // A point light shines the same way whatever its rotation: it keeps its own.
            if (d->type != PointLight)
                node->setWSRot(d->viewCamera->getWSRot());
        }
        break;
    case ChoiceReplace:
        // Replacing is a copy followed by a removal, so this case only sets the flag and falls
        // through.
        d->replace = true;
        [[fallthrough]];
    case ChoiceCopy:
        if (d->selectedItem) {
            node->copyFrom(d->selectedItem);
            // The node the source points at matters only when a persistent target is wanted: the
            // new target will start at its position. It has to be looked up before the source is
            // removed.
            if (d->persist && d->selectedItem->getPointAtControl())
                rememberedTarget = d->selectedItem->getPointAtControl()->getNode();
            if (d->replace)
                kyScene->removeNode(d->selectedItem);
        }
        break;
    case ChoiceParent: {
        QList<KyNode*> children;
        for (int i = 0; i < selected; ++i) {
            KyNode* child = kyScene->getSelectedNode(i);
            // A selected bone stands for its whole skeleton. Two selected bones of one skeleton
            // both turn into that skeleton, and the contains() test below lets it in once.
            if (auto* bone = qobject_cast<KyBone*>(child)) {
                if (KySkeleton* skeleton = bone->getSkeleton())
                    child = skeleton;
            }
            // The new node is left out as well, since it must not become its own child.
            if (child && child != node && !children.contains(child))
                children.append(child);
        }
        // Moving starts only when the list is complete, so the walk over the selection is finished
        // before the hierarchy changes. Each child leaves its old parent before it joins the new
        // one.
        for (KyNode* child : children) {
            if (KyNode* parent = child->getNodeParent())
                parent->removeNodeChild(child, true);
            node->addNodeChild(child, true);
        }
        break;
    }
    case ChoiceTarget:
        for (int i = 0; i < selected; ++i) {
            // Here a selected bone is turned to the node itself; it is not swapped for its
            // skeleton as when parenting.
            if (KyNode* follower = kyScene->getSelectedNode(i))
                follower->setPointAtTarget(node);
        }
        break;
    default:
        break;
    }

    // Independent of the choice above: any placement can be combined with a target.
    if (d->persist) {
        auto* target = new (std::nothrow) KyNode;
        if (!target)
            throw QStringLiteral("Out of Memory");
        // The item's own name was checked; the target's is made free the way proposals are, so
        // that a name finds one node only.
        QString targetName = QStringLiteral("%1 Target").arg(d->name);
        // For an item named "Key" the names tried are "Key Target", "Key Target 2", "Key Target 3"
        // and so on.
        for (int number = 2; kyScene->findNode(targetName); ++number)
            targetName = QStringLiteral("%1 Target %2").arg(d->name).arg(number);
        target->setName(targetName.toUtf8().constData());
        // The remembered node comes first, then a camera's focal point. A light or null without a
        // remembered node leaves the target at the position it was constructed with.
        if (rememberedTarget)
            target->setWSPos(rememberedTarget->getWSPos());
        else if (auto* camera = qobject_cast<KyCamera*>(node))
            target->setWSPos(camera->getFocalPoint());
        kyScene->addNode(target);
        node->setPointAtTarget(target);
    }

    // Clearing first leaves the new node as the only one selected; this has to wait until the
    // loops above have read the old selection.
    kyScene->selectAllNodes(false);
    node->select(true);
    hold.accept(tr("Create \"%1\"").arg(d->name));
    kyScene->update();
}
