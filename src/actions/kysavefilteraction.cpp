/*
 * Offers one save filter as an entry under File, Save As. The filter is known by its class name,
 * which gives the entry its text at construction and finds the filter again when the command runs.
 */
#include "actions/kysavefilteraction.h"

#include "base/kyapp.h"
#include "fileio/kysavefiltermgr.h"

struct KySaveFilterAction::Private
{
    // Holds its own copy of the name, so the caller's string need not outlive the constructor.
    QByteArray className;
};

KySaveFilterAction::KySaveFilterAction(const char* filterClassName)
    : KyAction(QString(), QString()), d(std::make_unique<Private>())
{
    d->className = filterClassName;
    const int index = KySaveFilterMgr::findFilter(QString::fromLatin1(d->className));
    // When no filter has this class name, the text and description stay empty.
    if (index >= 0) {
        const QString name = KySaveFilterMgr::getFilterName(index);
        setText(name);
        setDescription(tr("Save as a %1").arg(name));
    }
}

KySaveFilterAction::~KySaveFilterAction() = default;

QString KySaveFilterAction::getActionGroup() const
{
    return tr("Save Filters");
}

QString KySaveFilterAction::getDefaultMenuPath() const
{
    return tr("&File/Save As");
}

void KySaveFilterAction::executeAction()
{
    // The index is looked up anew because only the class name is kept; a negative result ends the
    // command with a warning.
    const int index = KySaveFilterMgr::findFilter(QString::fromLatin1(d->className));
    if (index < 0) {
        qWarning("Could not find filter class %s in KySaveFilterAction::executeAction()", d->className.constData());
        return;
    }
    if (KySaveFilterMgr* filters = kyApp ? kyApp->getSaveFilterMgr() : nullptr)
        filters->doSave(index, QString());
}
