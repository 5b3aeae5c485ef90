/*
 * Sets up and takes down what a dialog test runs in, and offers helpers that drive a widget
 * without a user. SetUp has the help file on disk before the core initialises, and only then
 * installs the style and creates the parent window. The helpers deliver events synchronously or
 * run the event queue, so a test can check the result straight after the call.
 */
#include "kydialogtest.h"

#include "kytesthome.h"
#include "kyteststyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

void KyDialogTest::SetUp()
{
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/resources"));
    QFile help(KyTestHome::path() + QStringLiteral("/resources/dialogs.ksh"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<KavStudioHelpMgr>\n"
               " <HelpText Name=\"AcceptDialog\"><ToolTip>Accept the changes</ToolTip>"
               "<WhatsThis>Closes the dialog and applies.</WhatsThis></HelpText>\n"
               " <HelpText Name=\"WhatsThis\"><ToolTip>What's this?</ToolTip></HelpText>\n"
               "</KavStudioHelpMgr>\n");
    help.close();

    core = std::make_unique<KyAppTestCore>(QStringList{}, true, false);
    ASSERT_TRUE(core->init());
    style = new KyTestStyle;
    style->setPixelMetric(KyStyle::GeneralMargin, margin);
    style->setPixelMetric(KyStyle::ButtonHeight, buttonHeight);
    QApplication::setStyle(style);
    parent = std::make_unique<QWidget>();
}

void KyDialogTest::TearDown()
{
    // The window goes before the core, so none of its widgets outlives it. After a failed
    // assertion in SetUp either pointer may still be null, which reset accepts.
    parent.reset();
    core.reset();
}

QAbstractButton* KyDialogTestUtil::buttonWithText(QWidget* parent, const QString& text)
{
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        // The match is exact, so a mnemonic's ampersand counts as part of the text.
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void KyDialogTestUtil::pressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void KyDialogTestUtil::settle(QWidget* widget)
{
    QWidget* window = widget->window();
    // Handling one round's events can post new layout requests, so activation and delivery are
    // repeated, three times at most.
    for (int i = 0; i < 3; ++i) {
        if (window->layout())
            window->layout()->activate();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
