/*
 * Builds a dialog with a text browser above a row holding the check interval. The interval is read
 * from the "AutoUpdate" setting on construction and written back only by apply, while setText
 * fills the browser and keeps the unescaped text for getText.
 */
#include "interface/kyupdatedlg.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kystaticbrowser.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

KyUpdateDlg::KyUpdateDlg(QWidget* parent) : KyBasicDialog(parent, "UpdateDlg")
{
    setWindowTitle(tr("Updates are available for KAV Studio"));
    enableCancelButton(false);
    m_browser = new KyStaticBrowser(this, "UpdateText", true);
    addWidget(m_browser, 1);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("hBoxLayout"));
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    row->addWidget(new QLabel(tr("Automatically check for updates to KAV Studio"), this));
    m_frequency = new QComboBox(this);
    m_frequency->setObjectName(QStringLiteral("AutoUpdate"));
    // The position is the stored value, 0 for daily up to 3 for never, so reordering the entries
    // would change the meaning of saved settings.
    m_frequency->addItems({tr("Daily"), tr("Weekly"), tr("Monthly"), tr("Never")});
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // Weekly is the default, also when there are no settings to read.
    const int current = settings ? settings->getIntValue(QStringLiteral("AutoUpdate"), 1) : 1;
    // Any value outside the three intervals never checks, so it shows as "Never".
    const int never = m_frequency->count() - 1;
    m_frequency->setCurrentIndex(current < 0 || current > never ? never : current);
    row->addWidget(m_frequency);
    addLayout(row);
    setMinimumSize(500, 300);
}

KyUpdateDlg::~KyUpdateDlg() = default;

void KyUpdateDlg::setText(const QString& text)
{
    m_text = text;
    // Escaped, so that an answer holding markup or links shows as the characters it is.
    m_browser->setText(Qt::convertFromPlainText(text, Qt::WhiteSpacePre));
}

QString KyUpdateDlg::getText() const
{
    return m_text;
}

// Stores what the combo shows: a setting of 7, shown as "Never", is rewritten as 3.
void KyUpdateDlg::apply()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (settings)
        settings->setIntValue(QStringLiteral("AutoUpdate"), m_frequency->currentIndex());
}
