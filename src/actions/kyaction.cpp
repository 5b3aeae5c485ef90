/*
 * Implements the common behaviour of commands: texts, icon, key and the routing of Qt's signals to
 * virtual slots. The description seeds both tips, and the class name from the meta object selects
 * the style's icon. An explicit icon file takes precedence over that icon until it is cleared.
 */
#include "actions/kyaction.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

struct KyAction::Private
{
    QString description;
    QString iconFile;
};

// The main window owns the actions as their QObject parent; without an application they have no
// parent and their creator must delete them.
static QObject* kyActionParent()
{
    return kyApp ? kyApp->getInterface() : nullptr;
}

KyAction::KyAction()
    : KyAction(QString(), QString())
{
}

KyAction::KyAction(const QString& text, const QString& description)
    : QAction(kyActionParent()), d(std::make_unique<Private>())
{
    // Qt's one text is both what menus show and what buttons show.
    setText(text);
    setDescription(description);
    // Both slots are virtual, so a subclass only overrides the one it needs and connects nothing
    // itself.
    connect(this, &QAction::triggered, this, &KyAction::executeAction);
    connect(this, &QAction::toggled, this, &KyAction::toggleAction);
}

KyAction::~KyAction() = default;

void KyAction::setDescription(const QString& description)
{
    d->description = description;
    // The tips say what the action does until the help texts replace them.
    setStatusTip(description);
    setToolTip(description);
}

QString KyAction::getDescription() const
{
    return d->description;
}

static QIcon kyActionStyleIcon(const char* className)
{
    KyStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    return style ? style->actionIcon(QString::fromLatin1(className)) : QIcon();
}

void KyAction::setIcon(const QString& file)
{
    // The stored name starts empty, so an empty name on a new action also returns here; init()
    // fetches the style's icon.
    if (file == d->iconFile)
        return;
    d->iconFile = file;
    if (!file.isEmpty())
        QAction::setIcon(QIcon(QPixmap(file)));
    else
        QAction::setIcon(kyActionStyleIcon(metaObject()->className()));
}

QString KyAction::getIconFile() const
{
    return d->iconFile;
}

QString KyAction::getDefaultShortcut() const
{
    return getDefaultAccel().toString(QKeySequence::PortableText);
}

void KyAction::setEnabled(bool onOff)
{
    // QAction::setEnabled() is not virtual, so calls through a QAction pointer bypass this method
    // and do not emit enabled().
    if (onOff == isEnabled())
        return;
    QAction::setEnabled(onOff);
    emit enabled(onOff);
}

QString KyAction::getActionGroup() const
{
    return tr("Miscellaneous");
}

QString KyAction::getDefaultMenuPath() const
{
    return QString();
}

QString KyAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence KyAction::getDefaultAccel() const
{
    return QKeySequence();
}

void KyAction::init()
{
    refreshIcon();
}

void KyAction::styleChange()
{
    refreshIcon();
}

void KyAction::setOff(bool off)
{
    // Inverted: setOff(true) unchecks the action, and toggleAction() follows only if the state
    // changes.
    setChecked(!off);
}

void KyAction::executeAction()
{
}

void KyAction::toggleAction(bool)
{
}

void KyAction::refreshIcon()
{
    if (!d->iconFile.isEmpty())
        return;
    const QIcon icon = kyActionStyleIcon(metaObject()->className());
    // A style without an icon for this class leaves the present one in place, whereas setIcon()
    // with an empty name would clear it.
    if (!icon.isNull())
        QAction::setIcon(icon);
}

void KyAction::setAccel(const QKeySequence& key)
{
    setShortcut(key);
}

void KyAction::setCaptionToolTip(const QString& caption)
{
    // Back to the description first: without help texts the tips of the last rebuild would
    // otherwise collect one caption and key after another.
    setToolTip(d->description);
    setStatusTip(d->description);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(this);
    const QString suffix = shortcut().isEmpty()
                               ? QString()
                               : QStringLiteral(" (%1)").arg(shortcut().toString(QKeySequence::NativeText));
    // Tests for null, not empty: QString() adds nothing, while QString("") still adds the blank.
    const QString part = caption.isNull() ? QString() : QLatin1Char(' ') + caption;
    // The tip "Open" with caption "Scene" and key Ctrl+O becomes "Open Scene (Ctrl+O)".
    setToolTip(QStringLiteral("%1%2").arg(toolTip() + part, suffix));
}
