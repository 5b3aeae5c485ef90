/*
 * Wraps an options page in a dialog and keeps the dialog's size in the settings under the page's
 * class name. The constructor takes the page over as its child and restores the size; apply()
 * stores the current size and then lets the page apply its changes. Both enter the settings group
 * through one helper and must leave it through the other.
 */
#include "fileio/kyfileiodlg.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kyoptionsframe.h"

#include <algorithm>

namespace {

// Enters the settings group of the dialog's size for the frame's class.
KyAppSettingsMgr* kyFileIODlgSettings(const KyOptionsFrame* frame)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (settings) {
        settings->pushPath(QStringLiteral("FileIOOptions"));
        settings->pushPath(QString::fromLatin1(frame->metaObject()->className()));
    }
    return settings;
}

void kyFileIODlgLeave(KyAppSettingsMgr* settings)
{
    // Undoes the two pushes of kyFileIODlgSettings(); null means that nothing was entered.
    if (settings) {
        settings->popPath();
        settings->popPath();
    }
}

} // namespace

struct KyFileIODlg::Private
{
    KyOptionsFrame* frame = nullptr;
};

KyFileIODlg::KyFileIODlg(KyOptionsFrame* frame)
    : KyBasicDialog(kyApp ? kyApp->getInterface() : nullptr, "FileIOOptions")
    , d(std::make_unique<Private>())
{
    // The frame is used at once and must not be null. As a child it is deleted with the dialog.
    d->frame = frame;
    setWindowTitle(frame->getLabel());
    // Reparenting hides the frame; the layout shows it with the dialog.
    frame->setParent(this);
    frame->move(0, 0);
    addWidget(frame, 0);

    KyAppSettingsMgr* settings = kyFileIODlgSettings(frame);
    const int width = settings ? settings->getIntValue(QStringLiteral("Width"), 0) : 0;
    const int height = settings ? settings->getIntValue(QStringLiteral("Height"), 0) : 0;
    kyFileIODlgLeave(settings);
    const QSize hint = minimumSizeHint();
    // The larger value wins for each side: a hint of 300 x 200 and a stored 500 x 150 give 500 x
    // 200. A missing size reads as 0, so the hint decides.
    const QSize size(std::max(hint.width(), width), std::max(hint.height(), height));
    resize(size);
    setMinimumSize(size);
}

KyFileIODlg::~KyFileIODlg() = default;

KyOptionsFrame* KyFileIODlg::getFrame() const
{
    return d->frame;
}

void KyFileIODlg::apply()
{
    KyAppSettingsMgr* settings = kyFileIODlgSettings(d->frame);
    if (settings) {
        settings->setIntValue(QStringLiteral("Width"), width());
        settings->setIntValue(QStringLiteral("Height"), height());
    }
    // The group is left before the page runs, so that settings it touches are not looked up below
    // this one.
    kyFileIODlgLeave(settings);
    d->frame->applyChanges();
}
