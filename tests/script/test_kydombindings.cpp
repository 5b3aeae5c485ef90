// The script's XML nodes: the wrappers the factory makes, those DOM operations give back, and
// documents read from and written to files (checked with python3's ElementTree).
#include "kyscriptbindingtest.h"

#include "general/kyscriptengine.h"
#include "kytesthome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtXml/QDomDocument>

namespace {

using KyDomBindings = KyScriptBindingTest;

} // namespace

TEST_F(KyDomBindings, FactoryNodesAreNullAndAnswerByTheirClass)
{
    // The script asks these questions in this order and joins the names that answer true, so the
    // expected lists below must follow the same order. A comment, for example, gives
    // isCharacterData,isComment and not the reverse.
    const char* const kinds[] = {"isAttr", "isCDATASection", "isDocumentFragment", "isDocument", "isDocumentType",
                                 "isElement", "isEntityReference", "isText", "isEntity", "isNotation",
                                 "isProcessingInstruction", "isCharacterData", "isComment"};
    // Some classes answer to more than one question: a CDATA section is also text and character
    // data. The types 1 to 12 are the DOM's node types, while 22 is the toolkit's number for plain
    // character data.
    const struct
    {
        const char* name;
        int type;
        QStringList kinds;
    } cases[] = {
        {"KyDomElement", 1, {"isElement"}},
        {"KyDomAttr", 2, {"isAttr"}},
        {"KyDomText", 3, {"isText", "isCharacterData"}},
        {"KyDomCDATASection", 4, {"isCDATASection", "isText", "isCharacterData"}},
        {"KyDomEntityReference", 5, {"isEntityReference"}},
        {"KyDomEntity", 6, {"isEntity"}},
        {"KyDomProcessingInstruction", 7, {"isProcessingInstruction"}},
        {"KyDomComment", 8, {"isCharacterData", "isComment"}},
        {"KyDomDocument", 9, {"isDocument"}},
        {"KyDomDocumentType", 10, {"isDocumentType"}},
        {"KyDomDocumentFragment", 11, {"isDocumentFragment"}},
        {"KyDomNotation", 12, {"isNotation"}},
        {"KyDomCharacterData", 22, {"isCharacterData"}},
    };
    for (const auto& c : cases) {
        // Builds one test statement for each question, so every class is asked all of them and a
        // wrong yes shows up as well as a missing one.
        QString tests;
        for (const char* kind : kinds)
            tests += QStringLiteral("if (n.%1()) kinds.push('%1');").arg(QLatin1String(kind));
        // Arguments change nothing.
        const QJSValue answer = run(QStringLiteral("var n = new %1('tag', 5); var kinds = []; %2"
                                                   "return [n.isNull(), n.nodeType, kinds.join(), n.nodeName, n.hasChildNodes(),"
                                                   "        n.TextNode, %1.ElementNode];")
                                        .arg(QLatin1String(c.name), tests));
        // The node is null, yet it keeps the type and the answers of its class, which the next two
        // checks compare.
        EXPECT_TRUE(answer.property(0).toBool()) << c.name;
        EXPECT_EQ(answer.property(1).toInt(), c.type) << c.name;
        EXPECT_EQ(answer.property(2).toString(), c.kinds.join(QLatin1Char(','))) << c.name;
        EXPECT_EQ(answer.property(3).toString(), QString()) << c.name;
        EXPECT_FALSE(answer.property(4).toBool()) << c.name;
        // The node type constants can be read from an object, as here, and from the constructor,
        // as in the next check.
        EXPECT_EQ(answer.property(5).toInt(), 3) << c.name;
        EXPECT_EQ(answer.property(6).toInt(), 1) << c.name;
    }
    // The common base and the class used for missing nodes are not offered to scripts as
    // constructors, although objects of the second come back from searches.
    EXPECT_EQ(runError(QStringLiteral("new KyDomNode();")), QStringLiteral("ReferenceError: KyDomNode is not defined"));
    EXPECT_EQ(runError(QStringLiteral("new KyDomBasicNode();")), QStringLiteral("ReferenceError: KyDomBasicNode is not defined"));
}

TEST_F(KyDomBindings, AMissingNodeIsANullBasicNodeAndEachResultANewWrapperOfTheSameNode)
{
    // e has no children, so none is a wrapper around nothing rather than a script null. a and b
    // are reached by the same path: they are different objects, but the value set through a has to
    // be read through b and in the document's text.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument(); d.setContent('<r><e/><t>old</t></r>');"
        "var r = d.firstChild(); var e = r.firstChild();"
        "var none = e.firstChild();"
        "var a = r.lastChild().firstChild(), b = r.lastChild().firstChild();"
        "a.nodeValue = 'new';"
        "return [none, none.isNull(), none.nodeType, none.NotationNode, a === b, b.nodeValue, d.toString(),"
        "        e.parentNode().nodeName, e.nextSibling().nodeName, e.previousSibling().isNull(),"
        "        e.ownerDocument().isDocument(), new KyDomElement().ownerDocument().nodeType, r.namedItem('t').nodeName];"));
    EXPECT_EQ(classOf(answer.property(0)), QStringLiteral("KyDomBasicNode"));
    EXPECT_TRUE(answer.property(1).toBool());
    // 21 is the type of a node without a specific kind, so a script can still ask a missing node
    // for its type.
    EXPECT_EQ(answer.property(2).toInt(), 21);
    EXPECT_EQ(answer.property(3).toInt(), 12) << "the enumeration is on every wrapper";
    EXPECT_FALSE(answer.property(4).toBool());
    EXPECT_EQ(answer.property(5).toString(), QStringLiteral("new"));
    // toString indents by one space for each level and keeps an element that holds only text on
    // one line.
    EXPECT_EQ(answer.property(6).toString(), QStringLiteral("<r>\n <e/>\n <t>new</t>\n</r>\n"));
    EXPECT_EQ(answer.property(7).toString(), QStringLiteral("r"));
    EXPECT_EQ(answer.property(8).toString(), QStringLiteral("t"));
    EXPECT_TRUE(answer.property(9).toBool());
    EXPECT_TRUE(answer.property(10).toBool());
    // An element that was never in a document has no owner, and the answer is a null basic node
    // rather than a null document.
    EXPECT_EQ(answer.property(11).toInt(), 21);
    EXPECT_EQ(answer.property(12).toString(), QStringLiteral("t"));
}

TEST_F(KyDomBindings, NodesOfEachKindComeBackAsTheirClass)
{
    // The XML declaration and the document type come before the root among the document's
    // children, so the script steps on until it meets an element. It then collects the five
    // children of the root, followed by fourteen nodes that were created or looked up.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument();"
        "d.setContent('<?xml version=\"1.0\"?><!DOCTYPE r><r a=\"1\"><e/>text<![CDATA[cd]]><!--c--><?pi data?></r>');"
        "var r = d.firstChild(); while (!r.isElement()) r = r.nextSibling();"
        "var kids = []; for (var n = r.firstChild(); !n.isNull(); n = n.nextSibling()) kids.push(n);"
        "var made = [d.createElement('x'), d.createAttribute('y'), d.createTextNode('z'), d.createCDATASection('w'),"
        "            d.createEntityReference('amp'), d.createProcessingInstruction('p', 'q'), d.createComment('c'),"
        "            d.createDocumentFragment(), d.doctype(), r.attributeNode('a'), d, d.createElementNS('urn:x', 'n:x'),"
        "            d.createAttributeNS('urn:x', 'n:y'), d.elementById('none')];"
        "return kids.concat(made);"));
    // The order is that of kids and then made. The last entry belongs to elementById, which finds
    // nothing and so gives the class for missing nodes.
    const QStringList classes = {"KyDomElement", "KyDomText", "KyDomCDATASection", "KyDomComment",
                                 "KyDomProcessingInstruction",
                                 "KyDomElement", "KyDomAttr", "KyDomText", "KyDomCDATASection", "KyDomEntityReference",
                                 "KyDomProcessingInstruction", "KyDomComment", "KyDomDocumentFragment",
                                 "KyDomDocumentType", "KyDomAttr", "KyDomDocument", "KyDomElement", "KyDomAttr",
                                 "KyDomBasicNode"};
    // Checked first, so that a missing or extra node does not shift every comparison after it.
    ASSERT_EQ(answer.property(QStringLiteral("length")).toInt(), classes.size());
    for (int i = 0; i < classes.size(); ++i)
        EXPECT_EQ(classOf(answer.property(quint32(i))), classes[i]) << i;
}

TEST_F(KyDomBindings, CloneNodeCopiesTheWholeSubtree)
{
    // cloneNode copies deeply unless it is told false; the shallow copy loses its children but
    // keeps its attributes. Changing the text in the deep copy must leave the original at "deep",
    // and a copy has no parent until it is put somewhere.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument(); d.setContent('<r><a x=\"1\"><b>deep</b></a></r>');"
        "var a = d.firstChild().firstChild();"
        "var deep = a.cloneNode(), shallow = a.cloneNode(false);"
        "deep.firstChild().firstChild().nodeValue = 'changed';"
        "return [deep.firstChild().firstChild().nodeValue, a.firstChild().firstChild().nodeValue, deep.attribute('x'),"
        "        shallow.hasChildNodes(), shallow.attribute('x'), deep.parentNode().isNull()];"));
    EXPECT_EQ(answer.toVariant().toList(),
              (QVariantList{QStringLiteral("changed"), QStringLiteral("deep"), QStringLiteral("1"), false,
                            QStringLiteral("1"), true}));
}

TEST_F(KyDomBindings, AttributesAreStringsAndAMissingOneIsNullOrTheDefault)
{
    // The number 5 is stored as the text "5". setAttributeNode gives back the attribute it
    // replaced, so it is null both for a new name and for an element passed by mistake. Four more
    // results are added after the removals, because those have to see the changed element.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument(); d.setContent('<r a=\"1\"/>');"
        "var r = d.firstChild();"
        "r.setAttribute('n', 5); r.setAttributeNS('urn:x', 'p:q', 'v');"
        "var attr = d.createAttribute('b'); attr.value = 'bv';"
        "var replaced = r.setAttributeNode(attr);"
        "var notAttr = r.setAttributeNode(d.createElement('e'));"
        "var result = [r.attribute('x'), r.attribute('x', 'default'), r.attribute('a'), r.attribute('n'), typeof r.attribute('n'),"
        "              r.hasAttribute('b'), r.attributeNode('b').value, r.attributeNode('b').ownerElement().tagName,"
        "              replaced.isNull(), notAttr.isNull(), r.attributeNS('urn:x', 'q', 'none'), r.hasAttributeNS('urn:x', 'q'),"
        "              r.hasAttributes(), r.tagName, r.attributeNode('a').name, r.attributeNode('a').specified()];"
        "r.removeAttribute('a'); r.removeAttributeNode(r.attributeNode('b')); r.removeAttributeNS('urn:x', 'q');"
        "r.removeAttributeNode(d.createTextNode('t'));"
        "r.tagName = 's'; result.push(r.hasAttribute('a'), r.hasAttribute('b'), r.hasAttributeNS('urn:x', 'q'), d.toString());"
        "return result;"));
    const QVariantList got = answer.toVariant().toList();
    // Sixteen answers come from before the removals and four from after them.
    ASSERT_EQ(got.size(), 20);
    // What the toolkit answers for a parsed attribute.
    QDomDocument direct;
    direct.setContent(QStringLiteral("<r a=\"1\"/>"));
    // Asked of QDomDocument directly, so the case demands agreement with the toolkit and not a
    // fixed answer.
    const bool specified = direct.documentElement().attributeNode(QStringLiteral("a")).specified();
    // A missing attribute without a default is a script null, not an empty string. It is tested as
    // a script value here, and the loop below starts at 1.
    EXPECT_TRUE(answer.property(0).isNull());
    // After a, b and the namespaced attribute are removed, only n remains on the element, which
    // has been renamed to s. Passing a text node to removeAttributeNode removed nothing.
    const QVariantList expected = {QVariant(), QStringLiteral("default"), QStringLiteral("1"), QStringLiteral("5"),
                                   QStringLiteral("string"), true, QStringLiteral("bv"), QStringLiteral("r"), true, true,
                                   QStringLiteral("v"), true, true, QStringLiteral("r"), QStringLiteral("a"), specified,
                                   false, false, false, QStringLiteral("<s n=\"5\"/>\n")};
    for (int i = 1; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << i;
}

TEST_F(KyDomBindings, TextReachedThroughItsElementAnswersItsOwnOperations)
{
    // These nodes are reached by walking the tree, so the wrapper must have the operations of the
    // node's real kind. The reference is fetched again through lastChild for the same reason,
    // instead of using the object that created it.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument(); d.setContent('<r><t>abc</t><c><![CDATA[left right]]></c><m><!--note--></m></r>');"
        "var r = d.firstChild();"
        "var t = r.firstChild().firstChild();"
        "t.appendData('def'); var text = [t.data, t.length, t.substringData(1, 3)];"
        "t.insertData(0, '>'); t.deleteData(1, 1); t.replaceData(0, 1, '<'); text.push(t.data);"
        "var c = r.firstChild().nextSibling().firstChild();"
        "var right = c.splitText(4);"
        "var m = r.lastChild().firstChild(); m.data = 'changed';"
        "var ref = d.createEntityReference('e'); r.appendChild(ref);"
        "var back = r.lastChild();"
        "return [text, right.nodeValue, right.isText() && c.isCDATASection(), c.data, m.isComment(), m.length,"
        "        back.isEntityReference(), back.nodeType, d.toString()];"));
    // abc grows to abcdef, of length 6, and three characters from 1 are bcd. Then > is put in
    // front, the a at position 1 is deleted, and the first character is replaced by <, which
    // leaves <bcdef.
    EXPECT_EQ(answer.property(0).toVariant().toList(),
              (QVariantList{QStringLiteral("abcdef"), 6, QStringLiteral("bcd"), QStringLiteral("<bcdef")}));
    // "left right" is split at 4: the old node keeps "left" and the new one starts with the space.
    EXPECT_EQ(answer.property(1).toString(), QStringLiteral(" right"));
    EXPECT_TRUE(answer.property(2).toBool());
    EXPECT_EQ(answer.property(3).toString(), QStringLiteral("left"));
    EXPECT_TRUE(answer.property(4).toBool());
    EXPECT_EQ(answer.property(5).toInt(), 7);
    EXPECT_TRUE(answer.property(6).toBool());
    EXPECT_EQ(answer.property(7).toInt(), 5);
    // The split-off part is plain text, so it stands outside the CDATA brackets, and the < set
    // above is written as &lt;.
    EXPECT_EQ(answer.property(8).toString(),
              QStringLiteral("<r>\n <t>&lt;bcdef</t>\n <c><![CDATA[left]]> right</c>\n <m>\n  <!--changed-->\n </m>\n&e;</r>\n"));
}

TEST_F(KyDomBindings, ABuiltDocumentSavesLoadsAndReadsElsewhereAsTheSameTree)
{
    const QString file = path(QStringLiteral("saved.xml"));
    // Each tree operation leaves a trace in the order of the children: the comment goes before
    // item and "after" behind it, "gone" disappears, and "old" gives its place to "new". The file
    // is then loaded into a second document, whose text must equal the first one's.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument();"
        "var root = d.createElement('root'); d.appendChild(root);"
        "var item = d.createElement('item'); item.setAttribute('name', 'caf\\u00e9 & <co>'); root.appendChild(item);"
        "item.appendChild(d.createTextNode('text'));"
        "root.insertBefore(d.createComment('first'), item);"
        "root.insertAfter(d.createElement('after'), item);"
        "var gone = d.createElement('gone'); root.appendChild(gone); root.removeChild(gone);"
        "var old = d.createElement('old'); root.appendChild(old); root.replaceChild(d.createElement('new'), old);"
        "var saved = d.saveContent(%1);"
        "var again = new KyDomDocument(); var loaded = again.loadContent(%1);"
        "return [saved, loaded, d.toString(), again.toString()];")
                                    .arg(lit(file)));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_TRUE(answer.property(1).toBool());
    // In the attribute & and < are escaped, while > stays as it is.
    const QString expected = QStringLiteral("<root>\n <!--first-->\n <item name=\"caf\u00e9 &amp; &lt;co>\">text</item>\n"
                                            " <after/>\n <new/>\n</root>\n");
    EXPECT_EQ(answer.property(2).toString(), expected);
    EXPECT_EQ(answer.property(3).toString(), expected);
    // ElementTree's default parser drops comments, so "first" is missing from its list. It also
    // undoes the escapes, so the name comes back as the script set it.
    const QByteArray elsewhere = python(QStringLiteral(
        "import sys, xml.etree.ElementTree as ET\n"
        "r = ET.parse(sys.argv[1]).getroot()\n"
        "print(r.tag, [(c.tag, c.attrib, c.text) for c in r])\n"), {file});
    EXPECT_EQ(QString::fromUtf8(elsewhere).trimmed(),
              QStringLiteral("root [('item', {'name': 'caf\u00e9 & <co>'}, 'text'), ('after', {}, None), ('new', {}, None)]"));
}

TEST_F(KyDomBindings, BrokenXmlAndUnwritableFoldersGiveFalseAndKeepWhatWasThere)
{
    const QString folder = path(QStringLiteral("locked"));
    // Written before the folder is locked; write also creates the folder.
    ASSERT_TRUE(write(folder + QStringLiteral("/kept.xml"), "<kept/>\n"));
    ASSERT_TRUE(write(path(QStringLiteral("broken.xml")), "<a><b></a>"));
    ASSERT_TRUE(KyTestHome::denyWrites(folder));
    // Of the eight answers only the first and the last are true. The six between are a broken
    // text, an empty text, a broken file, a missing file, and a save over an existing file and to
    // a new one in the locked folder.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument(); var good = d.setContent('<new/>');"
        "var e = new KyDomDocument();"
        "return [good, d.setContent('<a><b></a>'), e.setContent(''), e.loadContent(%1), e.loadContent(%2),"
        "        d.saveContent(%3), d.saveContent(%4), new KyDomElement().isNull()];")
                                    .arg(litPath(QStringLiteral("broken.xml")), litPath(QStringLiteral("missing.xml")),
                                         lit(folder + QStringLiteral("/kept.xml")), lit(folder + QStringLiteral("/new.xml"))));
    EXPECT_EQ(answer.toVariant().toList(), (QVariantList{true, false, false, false, false, false, false, true}));
    EXPECT_EQ(read(folder + QStringLiteral("/kept.xml")), QByteArray("<kept/>\n"));
    // tree lists hidden files too, so a temporary file left by a failed save would show here.
    EXPECT_EQ(tree(folder), QStringList{"kept.xml"});
}

TEST_F(KyDomBindings, AClearedWrapperStaysNullAndTheDocumentKeepsTheNode)
{
    // clear empties the wrapper and not the tree: e is null but keeps type 1, and the document
    // still prints the element. A document cleared this way cannot be filled again, so setContent
    // answers false and createElement gives a null node.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument(); d.setContent('<r><e/></r>');"
        "var e = d.firstChild().firstChild(); e.clear();"
        "var cleared = new KyDomDocument(); cleared.clear();"
        "return [e.isNull(), e.nodeType, d.toString(), cleared.setContent('<x/>'), cleared.isNull(), cleared.createElement('y').isNull()];"));
    EXPECT_EQ(answer.toVariant().toList(),
              (QVariantList{true, 1, QStringLiteral("<r>\n <e/>\n</r>\n"), false, true, true}));
}

TEST_F(KyDomBindings, MissingOrForeignNodeArgumentsChangeNothing)
{
    // The arguments cover null, undefined, a number and an object of another class. The last two
    // go through the same path as a real node would, so the wrapper has to check what it was
    // given. replaceChild is tried with each side missing.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument(); d.setContent('<r a=\"1\"><e/></r>');"
        "var r = d.firstChild(), e = r.firstChild(), file = new KyFileInfo('x');"
        "r.appendChild(null); r.appendChild(5); r.appendChild(file); r.insertBefore(null, e); r.insertAfter(undefined, e);"
        "r.replaceChild(null, e); r.replaceChild(d.createElement('n'), null); r.removeChild(null); r.removeChild(file);"
        "var results = [r.setAttributeNode(null).isNull(), r.setAttributeNode(e).isNull(), r.setAttributeNodeNS(5).isNull(),"
        "               r.removeAttributeNode(null).isNull(), r.removeAttributeNode(r).isNull(),"
        "               d.importNode(null, true).isNull(), new KyDomElement().appendChild(e)];"
        "return [results, d.toString()];"));
    // The first six calls give a null node. The last appends to an element that is itself null and
    // gives no node at all, which is the empty QVariant at the end.
    EXPECT_EQ(answer.property(0).toVariant().toList(), (QVariantList{true, true, true, true, true, true, QVariant()}));
    // The document prints as it was parsed, so the new element offered to replaceChild did not
    // slip in.
    EXPECT_EQ(answer.property(1).toString(), QStringLiteral("<r a=\"1\">\n <e/>\n</r>\n"));
}

TEST_F(KyDomBindings, NamesDeclarationsAndImportsAnswerAsTheToolkitHasThem)
{
    // The entity and the notation are picked by kind, so the case does not depend on their order
    // in the document type. The instruction is changed before importNode makes its deep copy, so
    // the copy carries the new data. before is read ahead of the change of prefix, because that
    // changes nodeName from n:x to m:x.
    const QJSValue answer = run(QStringLiteral(
        "var d = new KyDomDocument();"
        "d.setContent('<!DOCTYPE r [<!ENTITY e SYSTEM \"e.txt\" NDATA n><!NOTATION n PUBLIC \"pub\" \"sys\">]>"
        "<r><?target some data?></r>');"
        "var type = d.doctype();"
        "var kinds = []; for (var n = type.firstChild(); !n.isNull(); n = n.nextSibling()) kinds.push(n);"
        "var entity = kinds.filter(function(k) { return k.isEntity(); })[0];"
        "var notation = kinds.filter(function(k) { return k.isNotation(); })[0];"
        "var r = d.firstChild(); while (!r.isElement()) r = r.nextSibling();"
        "var pi = r.firstChild(); pi.data = 'changed';"
        "var ns = d.createElementNS('urn:x', 'n:x'); var before = [ns.prefix, ns.localName, ns.namespaceURI, ns.nodeName];"
        "ns.prefix = 'm';"
        "r.appendChild(d.createTextNode('a')); r.appendChild(d.createTextNode('b')); r.normalize();"
        "var other = new KyDomDocument(); other.setContent('<o/>');"
        "var imported = other.importNode(r, true); other.firstChild().appendChild(imported);"
        "return [type.name, entity.systemId, entity.notationName, notation.publicId, notation.systemId,"
        "        pi.target, pi.data, before.join(), ns.nodeName, r.lastChild().nodeValue, r.isSupported('XML', '1.0'),"
        "        other.toString(), d.toString().indexOf('<?target changed?>') >= 0];"));
    // normalize joins the neighbouring texts a and b into one node, ab. The last answer shows that
    // importing copied r and left it in its first document.
    EXPECT_EQ(answer.toVariant().toList(),
              (QVariantList{QStringLiteral("r"), QStringLiteral("e.txt"), QStringLiteral("n"), QStringLiteral("pub"),
                            QStringLiteral("sys"), QStringLiteral("target"), QStringLiteral("changed"),
                            QStringLiteral("n,x,urn:x,n:x"), QStringLiteral("m:x"), QStringLiteral("ab"), true,
                            QStringLiteral("<o>\n <r>\n<?target changed?>\nab</r>\n</o>\n"), true}));
}

TEST_F(KyDomBindings, WrappersMayEndInAnyOrder)
{
    // The document's wrapper ends first, then the document type's while its entity is still held:
    // each wrapper keeps its document for as long as its node.
    QJSValue kept = run(QStringLiteral(
        "var d = new KyDomDocument();"
        "d.setContent('<!DOCTYPE r [<!ENTITY e SYSTEM \"e.txt\" NDATA n><!NOTATION n PUBLIC \"pub\" \"sys\">]><r/>');"
        "var type = d.doctype(); return [type, type.firstChild(), type.lastChild()];"));
    // Collecting alone may only schedule the wrappers for deletion, so the deferred deletions are
    // delivered as well.
    const auto collect = [] {
        kyScriptEngine->getInterpreter()->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // A QPointer does not keep the object alive and turns null when it is deleted, so it can show
    // the moment the wrapper ends.
    QPointer<QObject> type = kept.property(0).toQObject();
    ASSERT_FALSE(type.isNull());
    // Nothing refers to the document's wrapper once the script has returned, so this round can
    // take it while the three others are held by the array.
    collect();
    // Drops the array's reference to the document type and leaves the entity and the notation in
    // place.
    kept.setProperty(0, QJSValue(QJSValue::NullValue));
    collect();
    EXPECT_TRUE(type.isNull()) << "the document type's wrapper is gone";
    QJSEngine* interpreter = kyScriptEngine->getInterpreter();
    // The code evaluated next can reach the array only by a name, so it becomes a global for a
    // moment.
    interpreter->globalObject().setProperty(QStringLiteral("held"), kept);
    const QJSValue after = interpreter->evaluate(QStringLiteral("[held[1].nodeName, held[2].nodeName, held[1].ownerDocument().isNull()]"));
    // Reading the names and the owner goes through nodes whose document and document type no
    // longer have wrappers, so it works only if the remaining wrappers keep the document alive.
    EXPECT_EQ(after.toVariant().toList(), (QVariantList{QStringLiteral("e"), QStringLiteral("n"), false}));
    // Both references to the array have to go, the global and the local one, before the last round
    // can end the remaining wrappers while the core still stands.
    interpreter->globalObject().deleteProperty(QStringLiteral("held"));
    kept = QJSValue();
    collect();
}
