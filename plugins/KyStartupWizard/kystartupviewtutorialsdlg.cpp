/*
 * Lists the installed tutorials and runs the script behind the one the user picks. The constructor
 * reads the listing once and fills the list widget and d->paths side by side, so a row number
 * serves as the index of its script. View and a double click both lead to viewTutorial(), while
 * Browse ends the dialog through accept() and Close through reject().
 */
#include "kystartupviewtutorialsdlg.h"

#include "kystartupcontentbrowser.h"
#include "kystartupdialogparts.h"
#include "kystartuptutorialcontent.h"

#include "general/kyscript.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

struct KyStartupViewTutorialsDlg::Private
{
    QListWidget* list = nullptr;
    // The script of each item, in the list's order.
    QStringList paths;
};

KyStartupViewTutorialsDlg::KyStartupViewTutorialsDlg(QWidget* parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("KyViewTutorials"));
    QVBoxLayout* layout = KyStartupDialogParts::begin(this);
    d->list = new QListWidget(this);
    d->list->setWhatsThis(tr("List of KAV Studio Video Demonstrations / Tutorials"));
    d->list->setUniformItemSizes(true);
    layout->addWidget(d->list);

    KyStartupTutorialContent content;
    if (content.loadTutorialList()) {
        QString path, description;
        QPixmap icon;
        while (content.nextTutorial(&path, &icon, &description)) {
            // The item and its path have to be added in the same pass: the third row runs
            // d->paths[2], so sorting the widget or dropping a row on one side alone would start
            // another tutorial's script.
            d->list->addItem(new QListWidgetItem(QIcon(icon), description));
            d->paths.append(path);
        }
    }
    // With a row preselected, View works at once. An empty list keeps the current row at -1, which
    // viewTutorial() turns away.
    if (d->list->count() > 0)
        d->list->setCurrentRow(0);
    connect(d->list, &QListWidget::itemDoubleClicked, this, &KyStartupViewTutorialsDlg::viewTutorial);

    QHBoxLayout* row = KyStartupDialogParts::buttonRow(this, layout);
    QPushButton* browse =
        KyStartupDialogParts::button(this, row, tr("&Browse All Tutorials"), 120,
                                     tr("<b>Browse :</b><br>Click here to browse all of the Video Demonstrations / "
                                        "Tutorials"));
    browse->setObjectName(QStringLiteral("BrowseTutorials"));
    connect(browse, &QPushButton::clicked, this, &KyStartupViewTutorialsDlg::accept);
    QPushButton* view = KyStartupDialogParts::button(
        this, row, tr("&View"), 80, tr("<b>View :</b><br>Click here to view the selected Video Demonstration / Tutorial"));
    view->setObjectName(QStringLiteral("ViewTutorial"));
    // Enter triggers View rather than Browse, which stands first in the row.
    view->setDefault(true);
    connect(view, &QPushButton::clicked, this, &KyStartupViewTutorialsDlg::viewTutorial);
    QPushButton* close = KyStartupDialogParts::button(this, row, tr("&Close"), 80,
                                                      tr("<b>Close :</b><br>Click here to continue and start KAV Studio."));
    close->setObjectName(QStringLiteral("CloseTutorials"));
    connect(close, &QPushButton::clicked, this, &KyStartupViewTutorialsDlg::reject);
    KyStartupDialogParts::fixSize(this, 320, 343);
}

KyStartupViewTutorialsDlg::~KyStartupViewTutorialsDlg() = default;

void KyStartupViewTutorialsDlg::viewTutorial()
{
    const int row = d->list->currentRow();
    if (row < 0 || row >= d->paths.size())
        return;
    KyScript script;
    // A script that does not load (a syntax error is reported by the engine) is not run.
    if (script.loadFromFile(d->paths.at(row)))
        script.execute();
}

void KyStartupViewTutorialsDlg::accept()
{
    // Browsing is tied to accept() itself, so whatever accepts the dialog also opens the folder;
    // closing without it has to go through reject().
    KyStartupContentBrowser browser;
    browser.showTutorialsFolder();
    QDialog::accept();
}
