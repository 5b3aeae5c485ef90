// The backdrop and audio dialogs in the program with its interface, under AddressSanitizer and its
// leak checker. The backdrop holds its first image's only reference while the user chooses "None"
// and then cancels: the image handed back must still be alive. The audio dialog loads sound files,
// good and cut short, and is cancelled: every clip it loaded goes with it. A bad access ends the
// run through the sanitizer, a leak its exit code; a check that fails makes the exit code 1.
#include "kysanitizedhome.h"
#include "kytestwav.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybackdrop.h"
#include "elements/kyscene.h"
#include "interface/kyaudiodlg.h"
#include "interface/kybackdropdlg.h"
#include "interface/kyimagemenu.h"
#include "interface/kymainwindow.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <cstdio>

namespace {

int kyFailures = 0;

void kyCheck(bool ok, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++kyFailures;
}

bool kyClick(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            button->click();
            return true;
        }
    }
    return false;
}

void kyBackdropSteps()
{
    KyBackdrop* backdrop = kyScene->getBackdrop();
    // Nothing else holds the image: no undo step keeps it either.
    kyUndoStack->lock();
    auto* first = new KyTexture(QStringLiteral("first.png"));
    first->setObjectName(QStringLiteral("first"));
    backdrop->setTexture(first);
    {
        KyBackdropDlg dialog(nullptr, backdrop);
        auto* chooser = dialog.findChild<KyImageMenu*>(QStringLiteral("BackdropFile"));
        QMenu* menu = chooser ? chooser->findChild<QMenu*>() : nullptr;
        bool chosen = false;
        if (menu) {
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("None")) {
                    action->trigger();
                    chosen = true;
                }
            }
        }
        kyCheck(chosen && !backdrop->getTexture(), "None clears the backdrop image");
        static_cast<QDialog&>(dialog).reject();
    }
    KyTexture* back = backdrop->getTexture();
    // Read through the object's own table: a freed image ends the run here.
    kyCheck(back && back->metaObject() == &KyTexture::staticMetaObject && back->objectName() == QLatin1String("first"),
            "Cancel brings the first image back");
    backdrop->setTexture(nullptr);
    kyUndoStack->unlock();
}

void kyAudioSteps()
{
    const QString home = QDir::homePath();
    KyTestWav good;
    good.dataBytes = good.avg();
    const QString goodPath = home + QStringLiteral("/good.wav");
    KyTestWav cut = good;
    cut.dataLengthError = 100000;
    const QString cutPath = home + QStringLiteral("/cut.wav");
    kyCheck(good.write(goodPath) && cut.write(cutPath), "sound files written");
    {
        KyAudioDlg dialog(kyApp->getInterface());
        dialog.show();
        for (const QString& path : {goodPath, goodPath, cutPath}) {
            KyMessageService::queueTextAnswer(path);
            kyClick(&dialog, QStringLiteral("..."));
        }
        QLineEdit* field = nullptr;
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (edit->isReadOnly())
                field = edit;
        }
        kyCheck(field && field->text() == QLatin1String("good.wav"), "the cut file keeps the good choice");
        kyCheck(kyClick(&dialog, QStringLiteral("Cancel")), "Cancel pressed");
    }
    kyCheck(!kyScene->getAudio(), "a cancelled dialog leaves the scene without audio");
}

} // namespace

int main(int argc, char** argv)
{
    kySanitizedHome(argv[0]);
    bool ran = false;
    {
        KyApp app(argc, argv, true, false);
        QObject::connect(&app, &KyApp::setupWizardComplete, &app, [&app]() {
            kyBackdropSteps();
            kyAudioSteps();
            app.quit();
        });
        ran = app.run(true);
    }
    std::fprintf(stderr, "%s, %d failed checks\n", ran ? "ran" : "did not run", kyFailures);
    return ran && kyFailures == 0 ? 0 : 1;
}
