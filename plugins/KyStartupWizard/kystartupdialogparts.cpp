/*
 * Builds the widgets that the wizard's dialogs share. buildQuestion shows the intended order:
 * begin prepares the dialog and its vertical layout, the content goes in, buttonRow appends the
 * row that button then fills, and fixSize comes last because it measures the finished content.
 * Widgets are parented to the dialog or to the group inside it, so Qt deletes them along with it
 * and the returned pointers are not for the caller to delete.
 */
#include "kystartupdialogparts.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace {

// Supplies a fixed translation context, since the static functions here belong to no QObject whose
// tr could provide one.
QString kyWizardText(const char* text)
{
    return QCoreApplication::translate("KyStartupWizard", text);
}

} // namespace

QVBoxLayout* KyStartupDialogParts::begin(QDialog* dialog)
{
    // CustomizeWindowHint drops the default title bar hints and only the title is requested again,
    // so no close button is asked for.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Qt deletes the dialog once it has closed, so it must be created with new, and anything
    // needed from its widgets has to be read before then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(kyWizardText("KAV Studio Tutorial Listing"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    return layout;
}

QHBoxLayout* KyStartupDialogParts::buttonRow(QDialog* dialog, QVBoxLayout* layout)
{
    auto* group = new QGroupBox(dialog);
    group->setFlat(true);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    layout->addWidget(group);

    auto* help = new QPushButton(group);
    help->setObjectName(QStringLiteral("WhatsThis"));
    help->setIcon(KyStyle::iconSet(QStyle::StandardPixmap(KyStyle::WhatsThisSmallPixmap)));
    help->setFixedHeight(20);
    help->setWhatsThis(
        kyWizardText("<b>What's This? :</b><br>Click here to activate the interactive help tool, for the dialog. "));
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    // The button borrows the main window's action. If the application, window, manager or action
    // is missing, the button still appears but gets no shortcut and no connection.
    if (KyAction* whatsThis = actions ? actions->findAction(QStringLiteral("KyWhatsThisAction")) : nullptr) {
        // A shortcut set on the action wins; an empty one falls back to the action's default key.
        help->setShortcut(whatsThis->shortcut().isEmpty() ? whatsThis->getDefaultAccel() : whatsThis->shortcut());
        QObject::connect(help, &QPushButton::clicked, whatsThis, &QAction::trigger);
    }
    row->addWidget(help);
    // Takes up the spare width, so buttons added to the row afterwards sit at its far end.
    row->addItem(new QSpacerItem(80, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QPushButton* KyStartupDialogParts::button(QDialog* dialog, QHBoxLayout* row, const QString& text, int minimumWidth,
                                          const QString& whatsThis)
{
    // Starts as a child of the dialog; for a row from buttonRow, addWidget then moves it to the
    // group that carries the row.
    auto* button = new QPushButton(text, dialog);
    button->setMinimumWidth(minimumWidth);
    button->setWhatsThis(whatsThis);
    row->addWidget(button);
    return button;
}

// Returns the check box so that the dialog can read it in its done override. Yes and No are wired
// to accept and reject, both of which QDialog routes through done.
QCheckBox* KyStartupDialogParts::buildQuestion(QDialog* dialog, const QString& question)
{
    dialog->setObjectName(QStringLiteral("KyStartupQuestion"));
    QVBoxLayout* layout = begin(dialog);
    auto* label = new QLabel(question, dialog);
    label->setWhatsThis(kyWizardText("This dialog is run on startup and allows the user to view tutorial content for "
                                     "KAV Studio"));
    layout->addWidget(label);
    auto* check = new QCheckBox(kyWizardText("Do not show this dialog again"), dialog);
    check->setWhatsThis(kyWizardText("Set this checkbox if you don't want to see this dialog when KAV Studio starts up"));
    layout->addWidget(check);
    QHBoxLayout* row = buttonRow(dialog, layout);
    QPushButton* yes = button(dialog, row, kyWizardText("&Yes"), 80,
                              kyWizardText("<b>Yes :</b><br>Click here to view the Video Demonstrations / Tutorials"));
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    QPushButton* no = button(dialog, row, kyWizardText("&No"), 80,
                             kyWizardText("<b>No :</b><br>Click here to skip viewing the Video Demonstrations / Tutorials "
                                          "and start KAV Studio."));
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    // A height of 0 leaves the height to the hint: a hint of 250 by 140 gives 320 by 140, and one
    // of 400 by 140 stays as it is.
    fixSize(dialog, 320, 0);
    return check;
}

void KyStartupDialogParts::fixSize(QDialog* dialog, int width, int height)
{
    // The hint reflects the widgets present now, and one added after this call no longer enlarges
    // the dialog.
    const QSize hint = dialog->minimumSizeHint();
    dialog->setFixedSize(qMax(hint.width(), width), qMax(hint.height(), height));
}
