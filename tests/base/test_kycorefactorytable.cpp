// The built-in factories as the core library registers them while it loads, before any test
// factory or plug-in.
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"
#include "base/kyfileiosettings.h"
#include "base/kypropertysettings.h"
#include "elements/kyargumentlist.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "general/kyscript.h"
#include "render/kydefaultmaterial.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KyCoreFactoryTable, BuiltInEntriesInOrder)
{
    struct
    {
        const QMetaObject* meta;
        const char* className;
        const char* id;
        // The object name the class gives itself.
        const char* name = "";
    } const entries[] = {
        {&KyBackdrop::staticMetaObject, "KyBackdrop", "00000040-0000-0000-0000-000000000000", "Backdrop"},
        {&KyBasicCamera::staticMetaObject, "KyBasicCamera", "00000741-0000-0000-0000-000000000000"},
        {&KyDefaultMaterial::staticMetaObject, "KyDefaultMaterial", "00000912-0000-0000-0000-000000000000"},
        {&KyScript::staticMetaObject, "KyScript", "00000080-0000-0000-0000-000000000000"},
        {&KyArgumentList::staticMetaObject, "KyArgumentList", "595902d9-1c7c-40b5-bb94-20661cb16e22"},
        {&KyFileIOSettings::staticMetaObject, "KyFileIOSettings", "fe3fc7b4-db65-48ea-9a58-a5d369d1019f"},
        {&KyPropertySettings::staticMetaObject, "KyPropertySettings", "57c48144-4bd0-42cb-9e62-02b6b064fee5"},
    };
    int previous = -1;
    for (const auto& e : entries) {
        const KyClassFactory* byName = KyCoreFactories::findClassFactory(QString::fromLatin1(e.className));
        ASSERT_NE(byName, nullptr) << e.className;
        EXPECT_EQ(byName->metaObject(), e.meta);
        EXPECT_EQ(KyGUID::toString(byName->classID()).toStdString(), e.id);
        EXPECT_EQ(KyCoreFactories::findClassFactory(KyGUID::fromString(QString::fromLatin1(e.id))), byName);

        // Registered in table order, ahead of the factories of this test program.
        int index = -1;
        for (int i = 0; i < KyCoreFactories::numClassFactories(); ++i) {
            if (KyCoreFactories::getClassFactory(i) == byName)
                index = i;
        }
        EXPECT_GT(index, previous) << e.className;
        previous = index;

        std::unique_ptr<QObject> made(byName->createInstance());
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->metaObject()->className(), e.className);
        EXPECT_EQ(made->objectName(), QString::fromLatin1(e.name));
    }
    EXPECT_EQ(KyCoreFactories::findClassFactory(QStringLiteral("kyscript")), nullptr);
}
