#pragma once

#include "kyapptestcore.h"

#include <QtCore/QString>
#include <QtQml/QJSValue>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

class KyMainWindow;
class QWidget;

// Texts in the failures of the cases read as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Scripts that build interfaces, run through the engine of a core without the main window on the
// offscreen platform; the message service answers unless a case drives the real window. The
// global "top" is a dialog for the cases to make their widgets in.
class KyScriptUiTest : public ::testing::Test
{
public:
    // The value the code (a function body) returns, as text; a thrown error as "error <name>:
    // <message>".
    static QString text(const QString& code);
    // The value the code returns, as the engine holds it.
    static QJSValue value(const QString& code);
    // Makes value a global of the project interpreter that later runs see.
    static void share(const QString& name, const QJSValue& value);
    // The widget of the wrapper a global holds.
    static QWidget* widget(const QString& name);
    // Lets the collector run and what it let go be deleted.
    static void collect();

protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<KyAppTestCore> core;
};

// Runs body in a core whose main window stands, on an X server of the test's own.
void kyScriptWithMainWindow(const std::function<void(KyMainWindow*)>& body);
