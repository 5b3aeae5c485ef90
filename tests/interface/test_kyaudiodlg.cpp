// The audio dialog: what its fields show of the scene's sound track, browsing to sound files
// (answered by the dialog service), good and damaged, and what Accept, Clear, Play and Cancel do
// to the scene and its undo stack.
#include "kyapptestcore.h"
#include "kytestmedia.h"
#include "kytestwav.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "fileio/kywinaudioclip.h"
#include "interface/kyaudiodlg.h"
#include "interface/kymainwindow.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs body in a core with a main window, the parent of the dialogs, with a folder for sound files.
void kyAudioCase(const std::function<void(QWidget*, QTemporaryDir&)>& body)
{
    // The core must outlive the lambda below, because kyApp, the scene and the undo stack are used
    // only while run() is executing it.
    KyAppTestCore core({}, true, false);
    // An ASSERT that fails in here returns from the lambda only, so run()'s own result is checked
    // as well.
    ASSERT_TRUE(core.run([&]() {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_NE(kyApp->getInterface(), nullptr);
        // Undo steps or queued answers left from before would distort the step counts and answer
        // the wrong dialog, so each case starts with both empty.
        kyUndoStack->clearAll();
        KyMessageService::clearAnswers();
        body(kyApp->getInterface(), folder);
        // Still reached when an ASSERT fails inside body, since that leaves only body; an answer
        // nobody took does not stay queued.
        KyMessageService::clearAnswers();
    }));
}

// Three seconds of mono 16-bit sound at 44100 Hz from the independent writer.
QString kyGoodWav(QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    QString error;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. If writing fails the path is still returned, and the caller's own checks go on with
    // it.
    EXPECT_TRUE(KyTestMedia::writeWav(path, 3.0, 44100, 1, 2, &error)) << error.toStdString();
    return path;
}

// The read-only field names the clip; the other one is the start frame.
QLineEdit* kyAudioField(QWidget* dialog, bool readOnly)
{
    // Returns the first match, so this relies on the dialog having just one read-only and one
    // editable line edit. A second field of either kind would make the result depend on the order
    // of the children.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (edit->isReadOnly() == readOnly)
            return edit;
    }
    return nullptr;
}
QLineEdit* kyAudioFileField(QWidget* dialog)
{
    return kyAudioField(dialog, true);
}
QLineEdit* kyAudioFrameField(QWidget* dialog)
{
    return kyAudioField(dialog, false);
}

// The text has to match exactly, with the ampersand of the shortcut key: "C&lear" finds the
// button, "Clear" gives null.
QAbstractButton* kyAudioButton(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The ASSERT leaves only this helper, so after a missing button the calling test records the
// failure and runs on.
void kyAudioClick(QWidget* dialog, const char* text)
{
    QAbstractButton* button = kyAudioButton(dialog, QString::fromUtf8(text));
    ASSERT_NE(button, nullptr) << text;
    button->click();
}

// Clicks the browse button with the dialog service answering path.
void kyAudioBrowse(QWidget* dialog, const QString& path)
{
    // The answer has to be queued before the click, because the request is made while the click is
    // being handled.
    KyMessageService::queueTextAnswer(path);
    kyAudioClick(dialog, "...");
}

} // namespace

TEST(KyAudioDlg, TheFieldsShowTheScenesClipByItsShortNameAndItsStartFrame)
{
    kyAudioCase([](QWidget* window, QTemporaryDir& folder) {
        const QString path = kyGoodWav(folder, QStringLiteral("three.wav"));
        // The clip is handed to the scene as a raw pointer further down, and nothing here deletes
        // it.
        auto* named = new KyWinAudioClip;
        ASSERT_EQ(named->openFile(path), 0u);
        struct Case
        {
            const char* what;
            KyAudioClip* clip;
            int frame;
            QString shown;
        } const cases[] = {
            {"no clip", nullptr, 0, QStringLiteral("<None>")},
            {"a clip without a file name", new KyWinAudioClip, 7, QStringLiteral("<Unnamed>")},
            {"a clip of a file", named, 12, QStringLiteral("three.wav")},
        };
        for (const Case& c : cases) {
            // The scene is set before the dialog is built, and each row gets a fresh dialog, so
            // the fields can only come from the scene's state.
            kyScene->setAudio(c.clip, c.frame);
            KyAudioDlg dialog(window);
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Audio Options"));
            ASSERT_NE(kyAudioFileField(&dialog), nullptr);
            EXPECT_EQ(kyAudioFileField(&dialog)->text(), c.shown) << c.what;
            EXPECT_EQ(kyAudioFrameField(&dialog)->text(), QString::number(c.frame)) << c.what;
            EXPECT_GE(dialog.width(), 300);
            // Equal minimum and maximum heights mean the height is fixed.
            EXPECT_EQ(dialog.minimumHeight(), dialog.maximumHeight()) << "only the width can change";
        }
        kyScene->setAudio(nullptr, 0);
    });
}

TEST(KyAudioDlg, BrowseAndAcceptMakeTheFileTheScenesClipInOneStepThatUndoesAndCancelLeavesTheScene)
{
    kyAudioCase([](QWidget* window, QTemporaryDir& folder) {
        const QString path = kyGoodWav(folder, QStringLiteral("three.wav"));
        for (const bool accept : {false, true}) {
            auto* earlier = new KyWinAudioClip;
            kyScene->setAudio(earlier, 5);
            // Comes after setAudio so that the count below starts from zero whatever setting the
            // clip may have recorded.
            kyUndoStack->clearAll();
            {
                KyAudioDlg dialog(window);
                dialog.show();
                kyAudioBrowse(&dialog, path);
                EXPECT_EQ(kyAudioFileField(&dialog)->text(), QStringLiteral("three.wav"));
                EXPECT_EQ(KyMessageService::requests().last().caption, QStringLiteral("Open Sound File"));
                // Differs from the scene's 5, so Cancel has a change to discard and Accept has to
                // carry over the frame as well as the file.
                kyAudioFrameField(&dialog)->setText(QStringLiteral("9"));
                kyAudioClick(&dialog, accept ? "Accept" : "Cancel");
            }
            KyAudioClip* clip = kyScene->getAudio();
            if (!accept) {
                EXPECT_EQ(clip, earlier);
                EXPECT_EQ(kyScene->getAudioStartFrame(), 5);
                EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
                continue;
            }
            ASSERT_NE(clip, nullptr);
            ASSERT_NE(clip, earlier);
            EXPECT_EQ(clip->getFilename(), path);
            // Three seconds give 14400, so lengths count 4800 units a second, not the file's 44100
            // samples.
            EXPECT_EQ(clip->getLength(), 14400);
            EXPECT_EQ(kyScene->getAudioStartFrame(), 9);
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Audio Clip Change"));
            // One undo has to bring back both the clip and the frame. The comparison is by
            // pointer, so the earlier clip itself must have been kept, not a copy.
            ASSERT_TRUE(kyUndoStack->undo());
            EXPECT_EQ(kyScene->getAudio(), earlier);
            EXPECT_EQ(kyScene->getAudioStartFrame(), 5);
        }
        kyUndoStack->clearAll();
        kyScene->setAudio(nullptr, 0);
    });
}

TEST(KyAudioDlg, ClearRemovesTheAudioALetterFrameIsZeroAndTheScenesOwnChoiceRecordsNothing)
{
    kyAudioCase([](QWidget* window, QTemporaryDir& folder) {
        const QString path = kyGoodWav(folder, QStringLiteral("three.wav"));
        auto* clip = new KyWinAudioClip;
        ASSERT_EQ(clip->openFile(path), 0u);
        // A QPointer turns null when its object is destroyed, which lets the end of the test see
        // the deletion without touching the clip.
        const QPointer<KyAudioClip> watch(clip);
        kyScene->setAudio(clip, 4);
        kyUndoStack->clearAll();
        {
            KyAudioDlg dialog(window);
            dialog.show();
            kyAudioClick(&dialog, "Accept");
        }
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0) << "the scene's own clip and frame";
        EXPECT_EQ(kyScene->getAudio(), clip);
        {
            KyAudioDlg dialog(window);
            dialog.show();
            // Text that is no number counts as 0. The scene has 4, so this is a real change and
            // records a step.
            kyAudioFrameField(&dialog)->setText(QStringLiteral("abc"));
            kyAudioClick(&dialog, "Accept");
        }
        EXPECT_EQ(kyScene->getAudio(), clip);
        EXPECT_EQ(kyScene->getAudioStartFrame(), 0);
        {
            KyAudioDlg dialog(window);
            dialog.show();
            kyAudioClick(&dialog, "C&lear");
            EXPECT_EQ(kyAudioFileField(&dialog)->text(), QStringLiteral("<None>"));
            kyAudioClick(&dialog, "Accept");
        }
        EXPECT_EQ(kyScene->getAudio(), nullptr);
        // The untouched Accept adds nothing, the frame going from 4 to 0 adds one step, and
        // removing the clip adds the other.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 2);
        // The steps can still bring the clip back, so it is released only once they are gone; the
        // check has to follow this line.
        kyUndoStack->clearAll();
        EXPECT_TRUE(watch.isNull()) << "the scene let the clip go";
    });
}

TEST(KyAudioDlg, ADamagedFileAfterAGoodOneKeepsTheGoodChoice)
{
    kyAudioCase([](QWidget* window, QTemporaryDir& folder) {
        const QString good = kyGoodWav(folder, QStringLiteral("three.wav"));
        KyTestWav damaged;
        damaged.dataBytes = 44100;
        damaged.dataLengthError = 100000;
        const QString truncated = folder.filePath(QStringLiteral("short.wav"));
        ASSERT_TRUE(damaged.write(truncated));
        // The same content as short.wav under another extension.
        const QString unknown = folder.filePath(QStringLiteral("sound.xyz"));
        ASSERT_TRUE(damaged.write(unknown));
        {
            KyAudioDlg dialog(window);
            dialog.show();
            kyAudioBrowse(&dialog, good);
            // The third path is only a name in the folder; no file is ever written there.
            for (const QString& bad : {truncated, unknown, folder.filePath(QStringLiteral("missing.wav"))}) {
                kyAudioBrowse(&dialog, bad);
                EXPECT_EQ(kyAudioFileField(&dialog)->text(), QStringLiteral("three.wav")) << bad.toStdString();
            }
            kyAudioClick(&dialog, "Accept");
        }
        ASSERT_NE(kyScene->getAudio(), nullptr);
        // The field shows just the short name, so the full path is compared here.
        EXPECT_EQ(kyScene->getAudio()->getFilename(), good);
        kyUndoStack->clearAll();
        kyScene->setAudio(nullptr, 0);
    });
}

TEST(KyAudioDlg, PlayRewindsAndStartsClearAndClosingPause)
{
    kyAudioCase([](QWidget* window, QTemporaryDir& folder) {
        const QString path = kyGoodWav(folder, QStringLiteral("three.wav"));
        auto* clip = new KyWinAudioClip;
        ASSERT_EQ(clip->openFile(path), 0u);
        kyScene->setAudio(clip, 0);
        kyUndoStack->clearAll();
        {
            KyAudioDlg dialog(window);
            dialog.show();
            // One second into the clip, at 4800 units a second. Playback may have moved on a
            // little by the time it is checked, so the test asks for less than 4800 and not for
            // exactly 0.
            clip->setCurrentPosition(4800);
            kyAudioClick(&dialog, "&Play");
            EXPECT_TRUE(clip->isPlaying());
            EXPECT_LT(clip->getCurrentPosition(), 4800) << "played from the start";
            kyAudioClick(&dialog, "C&lear");
            EXPECT_FALSE(clip->isPlaying());
        }
        {
            // The Clear above was never accepted, so the scene still has the clip and a new dialog
            // can play it.
            KyAudioDlg dialog(window);
            dialog.show();
            kyAudioClick(&dialog, "&Play");
            EXPECT_TRUE(clip->isPlaying());
        }
        // The dialog is destroyed at the end of the block while the clip is playing, with no
        // button pressed. This is checked before the scene gives up the clip, as the pointer may
        // not be valid afterwards.
        EXPECT_FALSE(clip->isPlaying()) << "closing the dialog pauses the clip";
        kyScene->setAudio(nullptr, 0);
    });
}
