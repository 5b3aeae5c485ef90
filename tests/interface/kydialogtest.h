#pragma once

#include "kyapptestcore.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <memory>

class KyTestStyle;
class QAbstractButton;
class QWidget;

// An initialised core with an interface style whose margin is 4 and button height 20, a help file
// with entries for the dialog buttons, and a parent window for the dialogs under test.
class KyDialogTest : public ::testing::Test
{
protected:
    static constexpr int margin = 4;
    static constexpr int buttonHeight = 20;

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<KyAppTestCore> core;
    KyTestStyle* style = nullptr;
    std::unique_ptr<QWidget> parent;
};

namespace KyDialogTestUtil {
// The child button of parent with that text, or null.
QAbstractButton* buttonWithText(QWidget* parent, const QString& text);
// Sends a key press and release to the widget.
void pressKey(QWidget* widget, int key);
// Lets the layouts of widget's window settle.
void settle(QWidget* widget);
} // namespace KyDialogTestUtil
