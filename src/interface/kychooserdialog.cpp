/*
 * Fills a given dialog with a labelled combo box above a preview widget, and returns the box still
 * empty and unconnected to the caller.
 */
#include "interface/kychooserdialog.h"

#include "base/kyapp.h"
#include "interface/kybasicdialog.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

QComboBox* kyBuildChooserDialog(KyBasicDialog* dialog, const QString& caption, const QString& label,
                                const QString& chooserName, QWidget* preview)
{
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, dialog);
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    dialog->setWindowTitle(caption);
    dialog->enableApplyButton(true);
    auto* grid = new QGridLayout;
    grid->setSpacing(margin);
    dialog->addLayout(grid, 0);
    auto* chooser = new QComboBox(dialog);
    chooser->setObjectName(chooserName);
    chooser->setEditable(false);
    grid->addWidget(new QLabel(label, dialog), 0, 0);
    grid->addWidget(chooser, 0, 1);
    // The preview spans both columns, and the stretch on its row gives it the height left over by
    // the chooser's row.
    grid->addWidget(preview, 1, 0, 1, 2);
    grid->setRowStretch(1, 100);
    if (help) {
        help->setOnlineHelp(chooser);
        help->setOnlineHelp(preview);
    }
    // Fixes the size, so the user cannot resize the dialog.
    dialog->setFixedSize(500, 420);
    return chooser;
}
