/*
 * Asks a yes-or-no question in a window of fixed size. The constructor builds the widgets around a
 * placeholder text, and exec() puts in the real question, fits the size again and hands the dialog
 * to the message service. The service calls exec() a second time, and a flag in the private data
 * sends that inner call on to QDialog. The buttons end the dialog through accept() and reject(),
 * and exec() turns the outcome into 1 or 0.
 */
#include "content/kyscancontentquestiondlg.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

#include <algorithm>

struct KyScanContentQuestionDlg::Private
{
    // The widgets belong to the dialog through their parents; these pointers only reach them.
    QPushButton* whatsThis = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QCheckBox* dontShow = nullptr;
    QLabel* text = nullptr;
    // Set while the message service runs the dialog, whose exec() comes back here.
    bool asking = false;
};

// The customised window hints leave a title bar without a close button. Escape still rejects the
// dialog.
KyScanContentQuestionDlg::KyScanContentQuestionDlg(QWidget* parent, bool dontShowChecked)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , d(kyPropertyNew<Private>())
{
    setObjectName(QStringLiteral("KyStartupQuestion"));
    setModal(true);
    setWindowTitle(tr("Scan for Content"));

    // Any link of this chain may be null, as in a core without an interface. The help button then
    // appears without a shortcut and does nothing when clicked.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    KyAction* whatsThisAction = actions ? actions->findAction(QStringLiteral("KyWhatsThisAction")) : nullptr;

    auto* layout = kyPropertyNew<QVBoxLayout>(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);

    d->text = kyPropertyNew<QLabel>(tr("Text"), this);
    d->text->setObjectName(QStringLiteral("questionLabel"));
    d->text->setWhatsThis(tr("This dialog is run when \"View Categories\" is selected and allows the user to "
                             "automatically scan mapped directories for new KAV Studio content"));
    layout->addWidget(d->text);

    d->dontShow = kyPropertyNew<QCheckBox>(tr("Do not show this dialog when opening the Category view"), this);
    d->dontShow->setObjectName(QStringLiteral("dontShowCheckBox"));
    d->dontShow->setChecked(dontShowChecked);
    d->dontShow->setWhatsThis(
        tr("Set this checkbox if you don't want to see this dialog when opening the Category view.\n\nYou may "
           "still choose to scan for new KAV Studio content by selecting the \"Search for Content...\" menu item "
           "from the Category view."));
    layout->addWidget(d->dontShow);

    auto* buttonBox = kyPropertyNew<QGroupBox>(this);
    buttonBox->setFlat(true);
    auto* buttons = kyPropertyNew<QHBoxLayout>(buttonBox);
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(5);
    layout->addWidget(buttonBox);

    d->whatsThis = kyPropertyNew<QPushButton>(buttonBox);
    d->whatsThis->setObjectName(QStringLiteral("whatsThisButton"));
    const QPixmap pixmap =
        style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WhatsThisSmallPixmap), nullptr, this);
    d->whatsThis->setIcon(QIcon(pixmap));
    // The icon size is in logical pixels: a pixmap of 32 pixels at a ratio of 2 is shown at 16. A
    // null pixmap would give an empty size, so the button then keeps its default.
    if (!pixmap.isNull())
        d->whatsThis->setIconSize(pixmap.size() / pixmap.devicePixelRatio());
    d->whatsThis->setFixedHeight(20);
    // Push buttons in a dialog become the default when they get the focus. This one opts out, so
    // Enter does not move from Yes to the help button.
    d->whatsThis->setAutoDefault(false);
    if (whatsThisAction) {
        // The action's current shortcut comes first, and its default key is used only when it has
        // none. The button needs the key itself, because the main window's shortcuts do not fire
        // while a modal dialog is up.
        const QKeySequence key = whatsThisAction->shortcut().isEmpty() ? whatsThisAction->getDefaultAccel()
                                                                       : whatsThisAction->shortcut();
        d->whatsThis->setShortcut(key);
        connect(d->whatsThis, &QAbstractButton::clicked, whatsThisAction, &QAction::trigger);
    }
    d->whatsThis->setWhatsThis(
        tr("<b>What's This? :</b><br>Click here to activate the interactive help tool, for the dialog. "));
    buttons->addWidget(d->whatsThis);
    buttons->addItem(kyPropertyNew<QSpacerItem>(80, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    d->yes = kyPropertyNew<QPushButton>(tr("&Yes"), buttonBox);
    d->yes->setObjectName(QStringLiteral("yesButton"));
    d->yes->setMinimumWidth(80);
    // Enter answers Yes.
    d->yes->setDefault(true);
    d->yes->setWhatsThis(tr("<b>Yes :</b><br>Click here to scan for new KAV Studio content."));
    connect(d->yes, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(d->yes);

    d->no = kyPropertyNew<QPushButton>(tr("&No"), buttonBox);
    d->no->setObjectName(QStringLiteral("noButton"));
    d->no->setMinimumWidth(80);
    d->no->setWhatsThis(tr("<b>No :</b><br>Click here to skip scanning for new KAV Studio content.\n\nThe scan "
                           "may be started manually by selecting the \"Search for Content...\" menu item for the "
                           "Category view."));
    // The same path as Escape, so both end as 0 in exec().
    connect(d->no, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(d->no);

    // Needs the finished layout, so it comes after the last widget is added.
    fitSize();
}

KyScanContentQuestionDlg::~KyScanContentQuestionDlg()
{
    // Frees only the record of pointers; the base class destroys the child widgets afterwards.
    delete d;
}

bool KyScanContentQuestionDlg::dontShowAgain() const
{
    return d->dontShow && d->dontShow->isChecked();
}

int KyScanContentQuestionDlg::exec()
{
    // The message service shows the dialog through this same exec().
    if (d->asking)
        return QDialog::exec();
    // Works off events that are already queued before the question is put, so other slots can run
    // at this point.
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    d->text->setText(tr("Would you like to scan for new content to add to the database?\nThis may take some time, "
                        "depending on the number of files to be added."));
    // The size was fixed for the placeholder text; the question must not be cut off.
    fitSize();
    // Taken back before the dialog runs, or the user would have to answer under the wait cursor.
    QApplication::restoreOverrideCursor();
    // The first call arrives with the flag false and sets it, and the call made by the service
    // finds it true and enters QDialog's loop. Without the flag the two would call each other
    // without end. The rollback clears it on an exception too, so the next exec() asks through the
    // service again.
    const QScopedValueRollback<bool> asking(d->asking, true);
    return KyMessageService::execDialog(this) == QDialog::Accepted ? 1 : 0;
}

void KyScanContentQuestionDlg::fitSize()
{
    // The user may not resize it: the layout's own minimum, never narrower than 320.
    setMinimumSize(0, 0);
    // The previous call pinned both limits to one size, so both are lifted before the dialog is
    // measured anew.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Brings the layout up to date now rather than at the next event, so that the hint counts a
    // text that was just changed.
    layout()->activate();
    QSize size = minimumSizeHint();
    // A hint of 280 by 120 becomes 320 by 120, while one of 410 by 120 stays as it is.
    size.setWidth(std::max(size.width(), 320));
    size.setHeight(std::max(size.height(), 0));
    resize(size);
    setFixedSize(size);
}
