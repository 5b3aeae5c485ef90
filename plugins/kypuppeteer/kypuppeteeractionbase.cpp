/*
 * Lets an action reach the pane, its active layer or the selected pose through member-function
 * pointers, so that a concrete action names just the function to call. The pane is looked up
 * afresh on each call and tested for null. Options use bindToPane() to follow the pane and
 * switchPaneOption() to change it.
 */
#include "kypuppeteeractionbase.h"

#include "kypuppeteerlayer.h"
#include "kypuppeteerpane.h"

KyPuppeteerActionBase::KyPuppeteerActionBase(const QString& text, const QString& description, bool toggle)
    : KyAction(text, description)
{
    setCheckable(toggle);
}

KyPuppeteerActionBase::~KyPuppeteerActionBase() = default;

QString KyPuppeteerActionBase::getActionGroup() const
{
    return tr("Puppeteer");
}

KyPuppeteerPane* KyPuppeteerActionBase::getPuppeteerPane() const
{
    return KyPuppeteerPane::find();
}

void KyPuppeteerActionBase::finishConstruction()
{
    // metaObject() is virtual, and during construction it answers for the class whose constructor
    // is running. Called from this base's constructor it would yield the base's name, so each
    // concrete constructor calls this itself.
    setObjectName(QString::fromLatin1(metaObject()->className()));
    setCaptionToolTip(QString());
}

void KyPuppeteerActionBase::setAccel(const QKeySequence& key)
{
    KyAction::setAccel(key);
    // Set after the base has taken the new key, not before.
    setCaptionToolTip(QString());
}

void KyPuppeteerActionBase::bindToPane(bool (KyPuppeteerPane::*option)() const,
                                       void (KyPuppeteerPane::*changed)(bool))
{
    if (KyPuppeteerPane* pane = getPuppeteerPane()) {
        setChecked((pane->*option)());
        // The unique connection keeps a repeated init() from connecting the same pair twice.
        connect(pane, changed, this, &QAction::setChecked, Qt::UniqueConnection);
    } else {
        qWarning("No KyPuppeteerPane instance found in %s::init()", metaObject()->className());
    }
    // The base's init() runs with or without a pane.
    KyAction::init();
}

void KyPuppeteerActionBase::switchPaneOption(void (KyPuppeteerPane::*set)(bool), bool onOff)
{
    if (KyPuppeteerPane* pane = getPuppeteerPane())
        (pane->*set)(onOff);
    else
        qWarning("No KyPuppeteerPane instance found in %s::toggleAction(bool)", metaObject()->className());
}

void KyPuppeteerActionBase::runOnPane(void (KyPuppeteerPane::*command)())
{
    if (KyPuppeteerPane* pane = getPuppeteerPane())
        (pane->*command)();
}

void KyPuppeteerActionBase::runOnLayer(void (KyPuppeteerLayer::*command)())
{
    KyPuppeteerPane* pane = getPuppeteerPane();
    if (KyPuppeteerLayer* layer = pane ? pane->getActiveLayer() : nullptr)
        (layer->*command)();
}

void KyPuppeteerActionBase::runOnSelectedPose(void (KyPuppeteerLayer::*command)(KyPuppeteerPose*))
{
    KyPuppeteerPane* pane = getPuppeteerPane();
    KyPuppeteerLayer* layer = pane ? pane->getActiveLayer() : nullptr;
    // The selected pose belongs to the active layer, and that same layer receives it as the
    // command's argument.
    if (KyPuppeteerPose* pose = layer ? layer->getSelectedPose() : nullptr)
        (layer->*command)(pose);
}
