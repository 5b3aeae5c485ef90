#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QColor;
class QDialog;
class QWidget;

// Every message box, modal question and file dialog of the system goes through this service, so
// that a core without an interface, and the tests, are answered without anything blocking.
//
// Interactive (a core with an interface, nothing queued, KY_MESSAGE_ANSWERS not set): the real box
// or dialog is shown and its answer returned.
// Otherwise nothing is shown: the caption and the text are written to the application log (to
// standard error before the application object exists) as
//     Message box "<caption>": <text>
// and the next queued answer is returned, or the request's default when nothing is queued.
//
// Answers come from two queues that are read in this order:
//  - in process, queueAnswer() / queueTextAnswer();
//  - the environment variable KY_MESSAGE_ANSWERS, read once when the first request is made: its
//    value holds answers separated by line feeds (a button number, or a text for the dialogs
//    that ask for one). Setting the variable, even to an empty value, makes a process answer
//    every request without showing anything; that is how tests run a KavStudio child.
// Every request is recorded, interactive or not, so tests can read back what was asked. Only the
// most recent recordedRequests are kept: a long run, or a fuzz run that reads thousands of files,
// must not grow with every box it was shown.
class KYCORE_EXPORT KyMessageService
{
public:
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
    enum Kind { MessageBox = 0, OpenFile = 1, SaveFile = 2, Directory = 3, Dialog = 4, List = 5, Text = 6, Color = 7, OpenFiles = 8 };

    struct Request
    {
        Kind kind = MessageBox;
        Icon icon = NoIcon;
        QString caption;
        // The message; the filter text of a file dialog.
        QString text;
        // Button texts of a message box; a file dialog's filter list; the items of a list.
        QStringList buttons;
        // The answer given when nothing is queued: the default button's index, or the start folder
        // of a file dialog. A file dialog starts with filter line defaultButton selected, and the
        // answer's button is the line chosen.
        int defaultButton = 0;
        int escapeButton = -1;
        // The start text of a text request, the start folder of a file dialog, the start colour
        // ("#rrggbb") of a colour request.
        QString defaultText;
    };

    struct Answer
    {
        int button = 0;
        QString text;
        bool shown = false;
    };

    // A box with the given buttons (translated texts such as "&OK"); the result is the index of
    // the button chosen. Escape gives escapeButton (the default button when it is -1).
    static int ask(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                   const QStringList& buttons, int defaultButton = 0, int escapeButton = -1);
    static void critical(QWidget* parent, const QString& caption, const QString& text);
    static void warning(QWidget* parent, const QString& caption, const QString& text);
    static void information(QWidget* parent, const QString& caption, const QString& text);

    // File dialogs; the answer is a path, or an empty string when the user gives up.
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& folder);
    // Several existing files, filter in the toolkit's form ("A (*.a);;B (*.b)"): their paths, or an
    // empty list when the user gives up. Otherwise it is logged as a file dialog and the queued
    // answer holds the paths separated by tabs.
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter);

    // One of the system's own modal dialogs (the author page, an options dialog): its exec() when
    // interactive. Otherwise its title is logged as
    //     Dialog "<title>"
    // and the queued answer decides (1 accepts); with nothing queued the dialog counts as
    // rejected, so nothing changes that nobody asked for. The answer runs the dialog's accept()
    // or reject(), as the user's button does.
    static int execDialog(QDialog* dialog);

    // A choice of one item from a list that cannot be edited, current selected at first: the
    // index of the item chosen, or -1 when the user cancels. Otherwise it is logged as
    //     List "<caption>"
    // and the queued answer is the item's text (queueTextAnswer) or its index (queueAnswer);
    // an answer that names no item, or nothing queued, counts as cancelled.
    static int getItem(QWidget* parent, const QString& caption, const QString& label,
                       const QStringList& items, int current = 0);

    // A line of text typed by the user, starting as text: the line, or an empty string when the
    // user cancels. Otherwise it is logged as
    //     Text "<caption>"
    // and the queued answer is the text (queueTextAnswer); nothing queued counts as cancelled.
    static QString getText(QWidget* parent, const QString& caption, const QString& label,
                           const QString& text = QString());

    // A colour picked by the user, starting as initial: the colour, or an invalid one when the user
    // cancels. Otherwise it is logged as
    //     Color "<caption>"
    // and the queued answer is the colour as "#rrggbb" (queueTextAnswer); nothing queued, or an
    // answer that is no colour, counts as cancelled.
    static QColor getColor(QWidget* parent, const QColor& initial, const QString& caption);

    // The general form behind all of the above.
    static Answer request(QWidget* parent, const Request& request);

    // Whether requests show real boxes: true by default once a toolkit application with an
    // interface runs and KY_MESSAGE_ANSWERS is not set; the application object sets it false for
    // a core without interface. Set true in the process, it shows what nothing queued answers
    // even while the environment's answers are in force (tests that drive a real dialog).
    static bool isInteractive();
    static void setInteractive(bool interactive);

    static void queueAnswer(int button);
    static void queueTextAnswer(const QString& text);
    static void clearAnswers();

    static constexpr int recordedRequests = 256;
    // The kept requests, oldest first.
    static QList<Request> requests();
    static void clearRequests();
};
