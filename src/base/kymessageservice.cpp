#include "base/kymessageservice.h"

#include "base/kyapp.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <memory>
#include <cstdio>

namespace {

struct KyMessageServiceState
{
    QMutex mutex;
    // -1: decided by the toolkit application; 0 or 1: set by the application object or a test.
    int interactive = -1;
    bool environmentRead = false;
    bool environmentAnswers = false;
    QStringList queued;
    QStringList environmentQueue;
    // A ring: once full, each new request overwrites the oldest, at next.
    QList<KyMessageService::Request> requests;
    qsizetype next = 0;
};

KyMessageServiceState& kyMessageServiceState()
{
    static KyMessageServiceState state;
    return state;
}

// Reads KY_MESSAGE_ANSWERS once; the caller holds the lock.
void kyMessageServiceReadEnvironment(KyMessageServiceState& s)
{
    if (s.environmentRead)
        return;
    s.environmentRead = true;
    if (!qEnvironmentVariableIsSet("KY_MESSAGE_ANSWERS"))
        return;
    s.environmentAnswers = true;
    const QString value = qEnvironmentVariable("KY_MESSAGE_ANSWERS");
    if (!value.isEmpty())
        s.environmentQueue = value.split(QLatin1Char('\n'));
}

void kyMessageServiceLog(const QString& line)
{
    if (kyApp) {
        kyApp->log(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

QMessageBox::Icon kyMessageServiceBoxIcon(KyMessageService::Icon icon)
{
    switch (icon) {
    case KyMessageService::Information:
        return QMessageBox::Information;
    case KyMessageService::Warning:
        return QMessageBox::Warning;
    case KyMessageService::Critical:
        return QMessageBox::Critical;
    case KyMessageService::Question:
        return QMessageBox::Question;
    case KyMessageService::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

// The name field of the toolkit's file dialog: no completion pop-up, which took the first click on
// the dialog's buttons only to close itself (the list still marks the names that match what is
// typed). In a save dialog the type list follows the extension typed, when one of the filter
// lines names it, so that the format saved is the one the name says.
void kyMessageServicePrepareFileDialog(QFileDialog& dialog, const QStringList& saveLines)
{
    // The toolkit lays its navigation buttons out smaller than the application's style sizes a
    // tool button; they get the room they need.
    for (QToolButton* button : dialog.findChildren<QToolButton*>())
        button->setFixedSize(button->minimumSizeHint().expandedTo(button->size()));
    QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return;
    name->setCompleter(nullptr);
    if (saveLines.isEmpty())
        return;
    const auto following = std::make_shared<bool>(false);
    QObject::connect(name, &QLineEdit::textEdited, &dialog, [&dialog, name, saveLines, following](const QString& text) {
        const QString extension = QFileInfo(text).suffix().toLower();
        if (*following || extension.isEmpty())
            return;
        const QString pattern = QStringLiteral("*.") + extension;
        for (const QString& line : saveLines) {
            const qsizetype open = line.lastIndexOf(QLatin1Char('('));
            const QStringList patterns =
                line.mid(open + 1).remove(QLatin1Char(')')).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!patterns.contains(pattern))
                continue;
            if (line != dialog.selectedNameFilter()) {
                // Choosing a filter rewrites the name's extension to the filter's first one; the
                // name stays as typed.
                *following = true;
                const int cursor = name->cursorPosition();
                dialog.selectNameFilter(line);
                if (name->text() != text) {
                    name->setText(text);
                    name->setCursorPosition(cursor);
                }
                *following = false;
            }
            return;
        }
    });
}

KyMessageService::Answer kyMessageServiceShow(QWidget* parent, const KyMessageService::Request& r)
{
    KyMessageService::Answer answer;
    answer.shown = true;
    switch (r.kind) {
    case KyMessageService::OpenFile:
    case KyMessageService::SaveFile: {
        // The filter line of defaultButton starts selected; button answers the one chosen.
        // The text, when given, is the filter as the caller wrote it. The toolkit's own dialog is
        // used, and a save does not ask about overwriting: the caller asks its own question.
        // That dialog lists an empty filter for a trailing ";;", and it reads the patterns of a
        // filter as separated by blanks only, so "*.a; *.b" is given to it as "*.a *.b".
        QStringList lines = (r.text.isEmpty() ? r.buttons.join(QStringLiteral(";;")) : r.text)
                                .split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        for (QString& line : lines)
            line.replace(QStringLiteral("; *"), QStringLiteral(" *"));
        const bool save = r.kind == KyMessageService::SaveFile;
        QFileDialog dialog(parent, r.caption, r.defaultText, lines.join(QStringLiteral(";;")));
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (r.defaultButton >= 0 && r.defaultButton < lines.size())
            dialog.selectNameFilter(lines.at(r.defaultButton));
        kyMessageServicePrepareFileDialog(dialog, save ? lines : QStringList());
        const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        answer.text = chosen ? dialog.selectedFiles().constFirst() : QString();
        answer.button = int(lines.indexOf(dialog.selectedNameFilter()));
        if (answer.button < 0 && r.text.isEmpty())
            answer.button = 0;
        return answer;
    }
    case KyMessageService::Directory: {
        QFileDialog dialog(parent, r.caption, r.defaultText);
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        kyMessageServicePrepareFileDialog(dialog, {});
        const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        answer.text = chosen ? dialog.selectedFiles().constFirst() : QString();
        return answer;
    }
    case KyMessageService::OpenFiles: {
        QFileDialog dialog(parent, r.caption, r.defaultText, r.text);
        dialog.setOptions(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        kyMessageServicePrepareFileDialog(dialog, {});
        answer.text = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().join(QLatin1Char('\t')) : QString();
        return answer;
    }
    case KyMessageService::List: {
        bool ok = false;
        const QString item = QInputDialog::getItem(parent, r.caption, r.text, r.buttons,
                                                   r.defaultButton, false, &ok);
        answer.button = ok ? int(r.buttons.indexOf(item)) : -1;
        answer.text = ok ? item : QString();
        return answer;
    }
    case KyMessageService::Text: {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, r.caption, r.text, QLineEdit::Normal,
                                                   r.defaultText, &ok);
        answer.text = ok ? text : QString();
        return answer;
    }
    case KyMessageService::Color: {
        const QColor color = QColorDialog::getColor(QColor::fromString(r.defaultText), parent, r.caption);
        answer.text = color.isValid() ? color.name() : QString();
        return answer;
    }
    case KyMessageService::MessageBox:
    case KyMessageService::Dialog:
        break;
    }
    QMessageBox box(kyMessageServiceBoxIcon(r.icon), r.caption, r.text, QMessageBox::NoButton,
                    parent);
    QList<QPushButton*> buttons;
    const QStringList texts = r.buttons.isEmpty() ? QStringList{QMessageBox::tr("&OK")} : r.buttons;
    for (const QString& text : texts)
        buttons.append(box.addButton(text, QMessageBox::AcceptRole));
    const int def = qBound(0, r.defaultButton, int(buttons.size()) - 1);
    box.setDefaultButton(buttons.at(def));
    const int esc = r.escapeButton >= 0 && r.escapeButton < buttons.size() ? r.escapeButton : def;
    box.setEscapeButton(buttons.at(esc));
    box.exec();
    const int chosen = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    answer.button = chosen >= 0 ? chosen : esc;
    return answer;
}

} // namespace

// Records the request and takes the next queued answer; true when nothing is queued and the
// process may show the real thing.
static bool kyMessageServiceTake(const KyMessageService::Request& request, QString& queued,
                                 bool& haveQueued)
{
    KyMessageServiceState& s = kyMessageServiceState();
    QMutexLocker lock(&s.mutex);
    kyMessageServiceReadEnvironment(s);
    if (s.requests.size() < KyMessageService::recordedRequests) {
        s.requests.append(request);
    } else {
        s.requests[s.next] = request;
        s.next = (s.next + 1) % s.requests.size();
    }
    haveQueued = false;
    if (!s.queued.isEmpty()) {
        queued = s.queued.takeFirst();
        haveQueued = true;
    } else if (!s.environmentQueue.isEmpty()) {
        queued = s.environmentQueue.takeFirst();
        haveQueued = true;
    }
    return !haveQueued && (s.interactive == 1 || !s.environmentAnswers);
}

KyMessageService::Answer KyMessageService::request(QWidget* parent, const Request& request)
{
    QString queued;
    bool haveQueued = false;
    const bool show = kyMessageServiceTake(request, queued, haveQueued);
    if (show && isInteractive())
        return kyMessageServiceShow(parent, request);

    Answer answer;
    if (request.kind == MessageBox) {
        kyMessageServiceLog(QStringLiteral("Message box \"%1\": %2").arg(request.caption, request.text));
        bool ok = false;
        const int button = haveQueued ? queued.trimmed().toInt(&ok) : 0;
        answer.button = ok ? button : request.defaultButton;
    } else if (request.kind == List) {
        kyMessageServiceLog(QStringLiteral("List \"%1\"").arg(request.caption));
        // An item's own text wins over its reading as an index.
        qsizetype index = haveQueued ? request.buttons.indexOf(queued) : -1;
        bool ok = false;
        if (haveQueued && index < 0) {
            const int number = queued.trimmed().toInt(&ok);
            index = ok && number >= 0 && number < request.buttons.size() ? number : -1;
        }
        answer.button = int(index);
        answer.text = index >= 0 ? request.buttons.at(index) : QString();
    } else if (request.kind == Color) {
        kyMessageServiceLog(QStringLiteral("Color \"%1\"").arg(request.caption));
        // An answer that names no colour is a cancel.
        const QColor color = haveQueued ? QColor::fromString(queued.trimmed()) : QColor();
        answer.text = color.isValid() ? color.name() : QString();
    } else if (request.kind == Text) {
        kyMessageServiceLog(QStringLiteral("Text \"%1\"").arg(request.caption));
        answer.text = haveQueued ? queued : QString();
    } else {
        kyMessageServiceLog(QStringLiteral("File dialog \"%1\"").arg(request.caption));
        answer.text = haveQueued ? queued : QString();
        // As the toolkit's dialog: without a preselected filter the first one is shown and chosen.
        answer.button = request.buttons.isEmpty() ? request.defaultButton : std::max(request.defaultButton, 0);
    }
    return answer;
}

int KyMessageService::execDialog(QDialog* dialog)
{
    Request r;
    r.kind = Dialog;
    r.caption = dialog->windowTitle();
    r.defaultButton = QDialog::Rejected;
    QString queued;
    bool haveQueued = false;
    if (kyMessageServiceTake(r, queued, haveQueued) && isInteractive())
        return dialog->exec();
    kyMessageServiceLog(QStringLiteral("Dialog \"%1\"").arg(r.caption));
    bool ok = false;
    const int button = haveQueued ? queued.trimmed().toInt(&ok) : 0;
    // The answer presses the button a user would: accept() or reject() run the dialog's own
    // done() and whatever the dialog does on them (a page storing its values, a selection being
    // filled), so an answered dialog reports only what really happened. A dialog that refuses to
    // close on accept stays rejected, as exec() would not have returned accepted either.
    dialog->setResult(QDialog::Rejected);
    if (ok && button == QDialog::Accepted)
        dialog->accept();
    else
        dialog->reject();
    return dialog->result() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
}

int KyMessageService::ask(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                          const QStringList& buttons, int defaultButton, int escapeButton)
{
    Request r;
    r.icon = icon;
    r.caption = caption;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.escapeButton = escapeButton;
    return request(parent, r).button;
}

void KyMessageService::critical(QWidget* parent, const QString& caption, const QString& text)
{
    ask(parent, Critical, caption, text, {QMessageBox::tr("&OK")});
}

void KyMessageService::warning(QWidget* parent, const QString& caption, const QString& text)
{
    ask(parent, Warning, caption, text, {QMessageBox::tr("&OK")});
}

void KyMessageService::information(QWidget* parent, const QString& caption, const QString& text)
{
    ask(parent, Information, caption, text, {QMessageBox::tr("&OK")});
}

int KyMessageService::getItem(QWidget* parent, const QString& caption, const QString& label,
                              const QStringList& items, int current)
{
    Request r;
    r.kind = List;
    r.caption = caption;
    r.text = label;
    r.buttons = items;
    r.defaultButton = current;
    return request(parent, r).button;
}

QString KyMessageService::getText(QWidget* parent, const QString& caption, const QString& label,
                                 const QString& text)
{
    Request r;
    r.kind = Text;
    r.caption = caption;
    r.text = label;
    r.defaultText = text;
    return request(parent, r).text;
}

QColor KyMessageService::getColor(QWidget* parent, const QColor& initial, const QString& caption)
{
    Request r;
    r.kind = Color;
    r.caption = caption;
    r.defaultText = initial.isValid() ? initial.name() : QString();
    const QString answer = request(parent, r).text;
    return answer.isEmpty() ? QColor() : QColor::fromString(answer);
}

static KyMessageService::Request kyMessageServiceFileRequest(KyMessageService::Kind kind,
                                                             const QString& caption,
                                                             const QString& folder,
                                                             const QString& filter)
{
    KyMessageService::Request r;
    r.kind = kind;
    r.caption = caption;
    r.defaultText = folder;
    if (!filter.isEmpty())
        r.buttons = filter.split(QStringLiteral(";;"));
    return r;
}

QString KyMessageService::getOpenFileName(QWidget* parent, const QString& caption,
                                          const QString& folder, const QString& filter)
{
    return request(parent, kyMessageServiceFileRequest(OpenFile, caption, folder, filter)).text;
}

QString KyMessageService::getSaveFileName(QWidget* parent, const QString& caption,
                                          const QString& folder, const QString& filter)
{
    return request(parent, kyMessageServiceFileRequest(SaveFile, caption, folder, filter)).text;
}

QString KyMessageService::getExistingDirectory(QWidget* parent, const QString& caption,
                                               const QString& folder)
{
    return request(parent, kyMessageServiceFileRequest(Directory, caption, folder, QString())).text;
}

QStringList KyMessageService::getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                               const QString& filter)
{
    Request r = kyMessageServiceFileRequest(OpenFiles, caption, folder, filter);
    r.text = filter;
    return request(parent, r).text.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

bool KyMessageService::isInteractive()
{
    KyMessageServiceState& s = kyMessageServiceState();
    {
        QMutexLocker lock(&s.mutex);
        kyMessageServiceReadEnvironment(s);
        // Set in the process, the choice outweighs the environment's answers.
        if (s.interactive >= 0)
            return s.interactive == 1;
        if (s.environmentAnswers)
            return false;
    }
    // The offscreen platform has nobody to answer a box.
    return qobject_cast<QApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen");
}

void KyMessageService::setInteractive(bool interactive)
{
    KyMessageServiceState& s = kyMessageServiceState();
    QMutexLocker lock(&s.mutex);
    s.interactive = interactive ? 1 : 0;
}

void KyMessageService::queueAnswer(int button)
{
    queueTextAnswer(QString::number(button));
}

void KyMessageService::queueTextAnswer(const QString& text)
{
    KyMessageServiceState& s = kyMessageServiceState();
    QMutexLocker lock(&s.mutex);
    s.queued.append(text);
}

void KyMessageService::clearAnswers()
{
    KyMessageServiceState& s = kyMessageServiceState();
    QMutexLocker lock(&s.mutex);
    s.queued.clear();
}

QList<KyMessageService::Request> KyMessageService::requests()
{
    KyMessageServiceState& s = kyMessageServiceState();
    QMutexLocker lock(&s.mutex);
    QList<KyMessageService::Request> ordered = s.requests.mid(s.next);
    ordered.append(s.requests.first(s.next));
    return ordered;
}

void KyMessageService::clearRequests()
{
    KyMessageServiceState& s = kyMessageServiceState();
    QMutexLocker lock(&s.mutex);
    s.requests.clear();
    s.next = 0;
}
