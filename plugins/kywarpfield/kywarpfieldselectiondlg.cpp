/*
 * Shows the caller's strings as rows of a list and writes the choice back into the same string
 * list when the dialog is applied. The dialog keeps only a pointer to that list, so the list must
 * outlive it and keep its order meanwhile. Rows and entries are matched by index alone.
 */
#include "kywarpfieldselectiondlg.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

KyWarpFieldSelectionDlg::KyWarpFieldSelectionDlg(QWidget* parent, QStringList* list, const QString& label,
                                                 bool multiSelect)
    : KyBasicDialog(parent, "WarpFieldSelectionDlg")
    , m_list(list)
{
    setWindowTitle(tr("Warpfielder Selection"));
    auto* grid = new QGridLayout;
    grid->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, this));
    auto* text = new QLabel(label, this);
    text->setObjectName(QStringLiteral("lbl"));
    grid->addWidget(text, 0, 0, 1, 2);
    m_targets = new QListWidget(this);
    m_targets->setObjectName(QStringLiteral("WarpFieldTargets"));
    m_targets->setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    if (m_list)
        m_targets->addItems(*m_list);
    if (m_targets->count() > 0) {
        m_targets->setCurrentRow(0);
        // Whether making a row current also selects it depends on the selection mode, so the first
        // row is selected explicitly.
        m_targets->item(0)->setSelected(true);
    }
    grid->addWidget(m_targets, 1, 0, 1, 2);
    addLayout(grid);
    setFixedSize(350, 300);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(m_targets);
}

KyWarpFieldSelectionDlg::~KyWarpFieldSelectionDlg() = default;

void KyWarpFieldSelectionDlg::apply()
{
    KyBasicDialog::apply();
    if (!m_list)
        return;
    // Entries are emptied, not removed, so indices stay valid: "a", "b", "c" with only the second
    // row selected becomes "", "b", "".
    for (int i = 0; i < m_list->size() && i < m_targets->count(); ++i) {
        if (!m_targets->item(i)->isSelected())
            (*m_list)[i].clear();
    }
}
