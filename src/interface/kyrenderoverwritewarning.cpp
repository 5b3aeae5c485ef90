/*
 * Puts a yes or no question about an existing file into a small fixed-size dialog. Yes ends in
 * accept(), which may store the user's wish not to be asked again, and Cancel ends in reject(),
 * which stores nothing. Whoever shows the dialog has to read the setting beforehand, as it is not
 * consulted here.
 */
#include "interface/kyrenderoverwritewarning.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "fileio/kyfileio.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

KyRenderOverwriteWarning::KyRenderOverwriteWarning(QWidget* parent, const QString& filename)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RenderOverwriteDlg"));
    setModal(true);
    setWindowTitle(QStringLiteral("KAV Studio"));
    setFixedSize(400, 100);
    auto* label = new QLabel(tr("The file %1 already exists. Do you want to overwrite it?")
                                 .arg(KyFileIO::getShortFileName(filename)),
                             this);
    // Nothing here is laid out automatically: the positions fit the 400 by 100 size, with Cancel
    // ending at 310 + 85 = 395.
    label->setGeometry(5, 5, 390, 60);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    m_dontShow = new QCheckBox(tr("Do not show this warning again"), this);
    m_dontShow->setGeometry(5, 70, 200, 20);
    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setGeometry(210, 70, 85, 20);
    yes->setDefault(true);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setGeometry(310, 70, 85, 20);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

KyRenderOverwriteWarning::~KyRenderOverwriteWarning() = default;

void KyRenderOverwriteWarning::accept()
{
    // Without an application object the answer still counts, but the tick is lost.
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (settings && m_dontShow->isChecked())
        settings->setBoolValue(QStringLiteral("ShowROWWarning"), false);
    QDialog::accept();
}
