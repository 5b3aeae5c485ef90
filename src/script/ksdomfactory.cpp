/*
 * Makes XML node wrappers for scripts from one table that pairs a class name with its meta-object
 * and a maker function. The constructor registers every row with the base factory, and make
 * searches the same rows by name, so a row added to the table is both registered and creatable.
 */
#include "script/ksdomfactory.h"

#include "script/kydomattr.h"
#include "script/kydomcdatasection.h"
#include "script/kydomcharacterdata.h"
#include "script/kydomcomment.h"
#include "script/kydomdocument.h"
#include "script/kydomdocumentfragment.h"
#include "script/kydomdocumenttype.h"
#include "script/kydomelement.h"
#include "script/kydomentity.h"
#include "script/kydomentityreference.h"
#include "script/kydomnotation.h"
#include "script/kydomprocessinginstruction.h"
#include "script/kydomtext.h"

namespace {

struct KyDomFactoryClass
{
    const char* name;
    const QMetaObject* meta;
    QObject* (*make)();
};

// Gives each class a plain function of the same signature, so that the table can hold its address.
// T needs a constructor callable without arguments and must derive from QObject.
template <typename T>
QObject* kyDomFactoryMake()
{
    return new T;
}

const KyDomFactoryClass kyDomFactoryClasses[] = {
    {"KyDomElement", &KyDomElement::staticMetaObject, &kyDomFactoryMake<KyDomElement>},
    {"KyDomAttr", &KyDomAttr::staticMetaObject, &kyDomFactoryMake<KyDomAttr>},
    {"KyDomText", &KyDomText::staticMetaObject, &kyDomFactoryMake<KyDomText>},
    {"KyDomCDATASection", &KyDomCDATASection::staticMetaObject, &kyDomFactoryMake<KyDomCDATASection>},
    {"KyDomEntityReference", &KyDomEntityReference::staticMetaObject, &kyDomFactoryMake<KyDomEntityReference>},
    {"KyDomEntity", &KyDomEntity::staticMetaObject, &kyDomFactoryMake<KyDomEntity>},
    {"KyDomProcessingInstruction", &KyDomProcessingInstruction::staticMetaObject,
     &kyDomFactoryMake<KyDomProcessingInstruction>},
    {"KyDomComment", &KyDomComment::staticMetaObject, &kyDomFactoryMake<KyDomComment>},
    {"KyDomDocument", &KyDomDocument::staticMetaObject, &kyDomFactoryMake<KyDomDocument>},
    {"KyDomDocumentType", &KyDomDocumentType::staticMetaObject, &kyDomFactoryMake<KyDomDocumentType>},
    {"KyDomDocumentFragment", &KyDomDocumentFragment::staticMetaObject, &kyDomFactoryMake<KyDomDocumentFragment>},
    {"KyDomNotation", &KyDomNotation::staticMetaObject, &kyDomFactoryMake<KyDomNotation>},
    {"KyDomCharacterData", &KyDomCharacterData::staticMetaObject, &kyDomFactoryMake<KyDomCharacterData>},
};

} // namespace

KSDomFactory::KSDomFactory(QJSEngine* interpreter) : KyScriptFactory(interpreter)
{
    // The script name and the class name are the same string here: unlike the file classes, these
    // have no short names.
    for (const KyDomFactoryClass& c : kyDomFactoryClasses)
        registerClass(QLatin1String(c.name), QLatin1String(c.name), c.meta);
}

KSDomFactory::~KSDomFactory() = default;

// Names are compared whole and by case: "KyDomText" gives a new KyDomText, while "DomText" matches
// no row and gives null.
QObject* KSDomFactory::make(const QString& className, const QJSValueList&)
{
    for (const KyDomFactoryClass& c : kyDomFactoryClasses) {
        if (className == QLatin1String(c.name))
            return c.make();
    }
    return nullptr;
}
