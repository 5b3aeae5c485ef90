/*
 * Wraps a render settings page in a fixed-size dialog with an extra Render button. The page edits
 * its own copy of the options, and apply() passes that copy on to the render manager. The Render
 * button goes through render(), which leaves a flag for the caller to read through
 * renderRequested() after the dialog has closed.
 */
#include "interface/kyrenderdlg.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyrendersettingswgt.h"
#include "style/kystyle.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <new>

struct KyRenderDlg::Private
{
    bool renderRequested = false;
    KyRenderSettingsWgt* settings = nullptr;
    QPushButton* render = nullptr;
};

KyRenderDlg::KyRenderDlg(QWidget* parent)
    : KyBasicDialog(parent, "Render Settings")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setWindowTitle(tr("Render Settings"));
    d->settings = new KyRenderSettingsWgt(this);
    addWidget(d->settings, 0);
    d->render = new QPushButton(tr("&Render"), this);
    d->render->setObjectName(QStringLiteral("RSRender"));
    d->render->setMinimumWidth(KyStyle::metric(KyStyle::ButtonMinWidth, this));
    connect(d->render, &QPushButton::clicked, this, &KyRenderDlg::render);
    addButton(d->render, 2);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->render);
    const QSize hint = minimumSizeHint();
    setFixedSize(std::max(0, hint.width()), std::max(0, hint.height()));
    // The dialog's own minimum can fall a pixel short of what its group boxes ask for; it grows
    // by what the shortest of them lacks, so that none is cut.
    if (QLayout* main = layout()) {
        // Group heights are read below, so the layout has to place the groups at the new size
        // first; otherwise they would still have their old heights.
        main->activate();
        int lacking = 0;
        for (QGroupBox* group : findChildren<QGroupBox*>()) {
            if (!group->isHidden())
                lacking = std::max(lacking, group->minimumSizeHint().height() - group->height());
        }
        // A group that asks for 120 and got 118 makes the dialog 2 pixels taller.
        if (lacking > 0)
            setFixedHeight(height() + lacking);
    }
}

KyRenderDlg::~KyRenderDlg() = default;

bool KyRenderDlg::renderRequested() const
{
    return d->renderRequested;
}

KyRenderSettingsWgt* KyRenderDlg::getSettingsWidget() const
{
    return d->settings;
}

void KyRenderDlg::render()
{
    // Set before accept(), so that code run by the closing already sees it.
    d->renderRequested = true;
    accept();
}

void KyRenderDlg::apply()
{
    d->settings->applyChanges();
}
