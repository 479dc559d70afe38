#include "kwd/ProjectFile.h"

#include "kwd/KwdCustomScript.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdDatabases.h"
#include "kwd/KwdExtension.h"
#include "kwd/KwdExtensions.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdLanguage.h"
#include "kwd/KwdLinkDatabase.h"
#include "kwd/KwdMenuItem.h"
#include "kwd/KwdMenus.h"
#include "kwd/KwdOutputFile.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdRelationship.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"

#include "kwd/XmlDocument.h"
#include "kwd/XmlText.h"
#include "kwd/XmlTextCache.h"
#include "kwd/XmlWriter.h"
#include "kwd/ProjectHistory.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/WorkerThreads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>
#include <vector>

namespace {

const QLatin1String RootElement("VexlonProject");
const QLatin1String FormatVersion("1");
const char* const ScriptKeyNames[] = {"type", "level", "name", "language", "group", "table", "field"};

// Writing ---------------------------------------------------------------------

void writeOutputFiles(TXmlWriter& w, const TKwdOutputFiles& files)
{
    for (const auto& file : files.all()) {
        w.writeStartElement(QLatin1String("OutputFile"));
        file->props().writeAttributes(w);
        w.writeEndElement();
    }
}

void writeTable(TXmlWriter& w, TKwdTable& table)
{
    w.writeStartElement(QLatin1String("Table"));
    table.props().writeAttributes(w);
    const auto& fields = table.fields().all();
    const size_t count = fields.size();
    for (size_t i = 0; i < count; ++i) {
        // Fields lie apart in memory: each is fetched a few fields ahead.
        for (int step = 0; step < 3; ++step) {
            if (const size_t ahead = i + size_t(3 - step) * 2; ahead < count)
                fields[ahead]->props().prefetchForWriting(step);
        }
        w.writeStartElement(QLatin1String("Field"));
        fields[i]->props().writeAttributes(w);
        w.writeEndElement();
    }
    writeOutputFiles(w, table.outputFiles());
    w.writeEndElement();
}

void writeDatabases(TXmlWriter& w, TKwdProject& project)
{
    if (const auto database = project.database()) {
        w.writeStartElement(QLatin1String("Database"));
        database->props().writeAttributes(w);
        for (const auto& table : database->tables().ordered())
            writeTable(w, *table);
        w.writeEndElement();
    }
    for (const auto& link : project.linkDatabases().all()) {
        w.writeStartElement(QLatin1String("LinkDatabase"));
        link->props().writeAttributes(w);
        w.writeEndElement();
    }
}

void writeRelationships(TXmlWriter& w, TKwdProject& project)
{
    for (const auto& relationship : project.relationships()) {
        w.writeStartElement(QLatin1String("Relationship"));
        relationship->props().writeAttributes(w);
        for (const auto& pair : relationship->pairs()) {
            w.writeStartElement(QLatin1String("Pair"));
            w.writeAttribute(QLatin1String("master"), XmlSafeText(pair.first));
            w.writeAttribute(QLatin1String("detail"), XmlSafeText(pair.second));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
}

void writeExtensionsAndScripts(TXmlWriter& w, TKwdProject& project)
{
    for (const auto& extension : project.extensions().all()) {
        w.writeStartElement(QLatin1String("Extension"));
        w.writeAttribute(QLatin1String("name"), XmlSafeText(extension->name()));
        extension->props().writeAttributes(w);
        w.writeEndElement();
    }
    project.extensionSettings().write(w, QLatin1String("ExtensionSetting"));
    for (const auto& script : project.customScripts()) {
        w.writeStartElement(QLatin1String("CustomScript"));
        const QStringList keys = script->keys();
        for (int i = 0; i < int(std::size(ScriptKeyNames)) && i < keys.size(); ++i)
            w.writeAttribute(QLatin1String(ScriptKeyNames[i]), XmlSafeText(keys[i]));
        w.writeCharacters(XmlSafeText(script->Get_Code()));
        w.writeEndElement();
    }
}

// Reading ---------------------------------------------------------------------

// Names met so far, matched ignoring case as objects and fields are found,
// without a lower-case copy of each: a large project holds tens of thousands.
class TFoldedNames
{
public:
    // Null when the name is new (it is kept from now on); else the name met
    // before that equals it ignoring case, valid until the next insert.
    const QString* insert(const QString& name)
    {
        if (m_used * 2 >= m_slots.size())
            grow();
        const quint32 hash = foldedHash(name);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        for (; !m_slots[i].name.isNull(); i = (i + 1) & mask) {
            if (m_slots[i].hash == hash && m_slots[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return &m_slots[i].name;
        }
        m_slots[i] = Slot{hash, name};
        ++m_used;
        return nullptr;
    }

private:
    struct Slot
    {
        quint32 hash = 0;
        QString name; // null: empty
    };

    // Equal for names that compare equal ignoring case: each UTF-16 unit
    // folded as the comparison folds it; halves of surrogate pairs, which it
    // folds as pairs, do not count.
    static quint32 foldedHash(const QString& name)
    {
        quint32 hash = 2166136261U; // FNV-1a
        for (const QChar c : name) {
            const char16_t unit = c.unicode();
            if (unit < 0x80)
                hash = (hash ^ (unit >= u'A' && unit <= u'Z' ? unit + 32 : unit)) * 16777619U;
            else if (!c.isSurrogate())
                hash = (hash ^ c.toCaseFolded().unicode()) * 16777619U;
        }
        return hash;
    }

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (Slot& slot : old) {
            if (slot.name.isNull())
                continue;
            size_t i = slot.hash & mask;
            while (!m_slots[i].name.isNull())
                i = (i + 1) & mask;
            m_slots[i] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

// Reads a parsed project document. Elements a reader does not know are
// skipped, so files of newer versions still open; of elements the project has
// once (Project, Database, OtherFiles) the first counts, as always. The
// reader also refuses an attribute given twice in one start tag, anywhere in
// the file: it checks each element as it passes it, where the names are read
// anyway, and what it skips as a whole.
class ProjectReader
{
public:
    ProjectReader(const TXmlDocument& document, TKwdProject& project)
        : ProjectReader(document, project, project.tracker())
    {
    }
    // A reader whose objects get `tracker`, which must be the project's.
    ProjectReader(const TXmlDocument& document, TKwdProject& project, std::shared_ptr<TChangeTracker> tracker)
        : m_document(&document), m_project(project), m_tracker(std::move(tracker))
    {
    }

    // False with the problem in error; the project is then incomplete and must be dropped.
    bool read(QString& error)
    {
        const pugi::xml_node root = m_document->root();
        if (!TXmlDocument::named(root.name(), RootElement.data())) {
            skip(root);
            error = !m_repeated.isEmpty() ? m_repeated
                                          : QStringLiteral("the file is not a project file (its root element is <%1>).")
                                                .arg(TXmlDocument::text(root.name()));
            return false;
        }
        checkAttributes(root);
        readRoot(root);
        // A repeated attribute is what makes the file unreadable, wherever it is.
        error = !m_repeated.isEmpty() ? m_repeated : m_problem;
        if (!m_leftOut.isEmpty())
            m_project.setWarningText(leftOutMessage(m_leftOut));
        return error.isEmpty();
    }

private:
    // The next save writes the project as it now is: the user hears of the
    // loss before it, when opening.
    static QString leftOutMessage(const QStringList& leftOut)
    {
        return QStringLiteral("The project file holds names that differ only in case, which the project cannot "
                              "tell apart. The first of each was opened; these were left out:\n\n%1\n\n"
                              "Saving the project over this file removes them from it for good. "
                              "To keep them, save the project under another name.")
            .arg(leftOut.join(QLatin1Char('\n')));
    }

    // Calls visit for each child element with its name.
    template <class Visit>
    static void forEachChild(const pugi::xml_node& parent, Visit visit)
    {
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                visit(child, child.name());
        }
    }

    static bool is(const char* name, const char* expected) { return TXmlDocument::named(name, expected); }

    // Checks the attributes of an element read without a property bag.
    void checkAttributes(const pugi::xml_node& element)
    {
        if (m_repeated.isEmpty())
            m_repeated = m_document->repeatedAttributeIn(element);
    }

    // Checks what lies inside an element whose children are not read.
    void checkBelow(const pugi::xml_node& element)
    {
        if (m_repeated.isEmpty())
            m_repeated = m_document->repeatedAttributeBelow(element);
    }

    // Checks an element that is not read, and everything inside it.
    void skip(const pugi::xml_node& element)
    {
        if (m_repeated.isEmpty())
            m_repeated = m_document->repeatedAttributeWithin(element);
    }

    // Reads an element's attributes into a bag; those the bag cannot vouch
    // for (names it does not know, or out of their usual order) are checked.
    void readInto(TPropertyBag& bag, const pugi::xml_node& element)
    {
        if (!bag.readAttributes(element, m_texts))
            checkAttributes(element);
    }

    // An element read with its attributes only.
    void readLeaf(TPropertyBag& bag, const pugi::xml_node& element)
    {
        readInto(bag, element);
        checkBelow(element);
    }

    QString attribute(const pugi::xml_node& element, const char* name)
    {
        return m_texts.restored(element.attribute(name).value());
    }

    // The text of an element that holds nothing else; an element inside makes the file unreadable.
    QString textOnly(const pugi::xml_node& element)
    {
        return XmlElementText(*m_document, element, true, m_problem);
    }

    void readRoot(const pugi::xml_node& root)
    {
        bool projectRead = false;
        bool databaseRead = false;
        bool otherFilesRead = false;
        forEachChild(root, [&](const pugi::xml_node& element, const char* name) {
            if (is(name, "Project") && !projectRead) {
                projectRead = true;
                readLeaf(m_project.props(), element);
            } else if (is(name, "Setting")) {
                readSetting(m_project.settings(), element);
            } else if (is(name, "Database") && !databaseRead) {
                databaseRead = true;
                readDatabase(element);
            } else if (is(name, "LinkDatabase")) {
                readLinkDatabase(element);
            } else if (is(name, "Relationship")) {
                readRelationship(element);
            } else if (is(name, "MenuItem")) {
                readMenuItem(element);
            } else if (is(name, "Extension")) {
                readLeaf(m_project.extensions().ensure(attribute(element, "name"))->props(), element);
            } else if (is(name, "ExtensionSetting")) {
                readSetting(m_project.extensionSettings(), element);
            } else if (is(name, "CustomScript")) {
                readCustomScript(element);
            } else if (is(name, "Phrase")) {
                readPhrase(element);
            } else if (is(name, "OtherFiles") && !otherFilesRead) {
                otherFilesRead = true;
                checkAttributes(element);
                readOutputFiles(m_project.otherFiles(), element);
            } else {
                skip(element);
            }
        });
    }

    void readSetting(TSettingStore& store, const pugi::xml_node& element)
    {
        checkAttributes(element);
        checkBelow(element);
        store.readItem(TXmlDocument::text(element.attribute("name").value()),
                       TXmlDocument::text(element.attribute("type").value()), textOnly(element));
    }

    void readPhrase(const pugi::xml_node& element)
    {
        checkAttributes(element);
        checkBelow(element);
        const auto text = [&element](const char* name) { return TXmlDocument::text(element.attribute(name).value()); };
        m_project.language().addPhrase(text("scope"), text("language"), text("owner"), text("field"), text("property"),
                                       textOnly(element));
    }

    void readOutputFile(TKwdOutputFiles& files, const pugi::xml_node& element)
    {
        readLeaf(files.add(attribute(element, "Id"), attribute(element, "FileName"))->props(), element);
    }

    void readOutputFiles(TKwdOutputFiles& files, const pugi::xml_node& parent)
    {
        forEachChild(parent, [&](const pugi::xml_node& element, const char* name) {
            if (is(name, "OutputFile"))
                readOutputFile(files, element);
            else
                skip(element);
        });
    }

    // The objects of the database are built on a few threads: past the parse
    // the document is only read, and each object stands alone. Which objects
    // are read (a name taken by an earlier one is skipped) is decided first,
    // in file order; problems met inside them count in file order too.
    void readDatabase(const pugi::xml_node& element)
    {
        auto database = std::make_shared<TKwdDatabase>(m_tracker);
        readInto(database->props(), element);
        std::vector<TObjectRead> objects;
        if (element == m_document->hollow()) {
            objects = std::move(m_pieceObjects); // read already
            keepFirstOfEachName(objects);
        } else {
            forEachChild(element, [&](const pugi::xml_node& child, const char* name) {
                objects.push_back(objectRead(child, name));
            });
            keepFirstOfEachName(objects);
            readObjects(objects);
        }
        for (TObjectRead& object : objects) {
            keepFirst(m_repeated, object.repeated);
            keepFirst(m_problem, object.problem);
            m_leftOut << object.leftOut;
            if (object.table)
                database->tables().append(std::move(object.table));
        }
        m_project.setDatabase(database);
    }

    // A child of the database: what decides it before, and what it gave after.
    struct TObjectRead
    {
        pugi::xml_node element;
        bool isTable = false; // read as an object; otherwise only checked
        QString name;
        std::shared_ptr<TKwdTable> table;
        QString repeated;
        QString problem;
        QStringList leftOut; // its fields left out as case twins
    };

    TObjectRead objectRead(const pugi::xml_node& child, const char* name)
    {
        TObjectRead object{child, is(name, "Table"), attribute(child, "TableName")};
        object.isTable = object.isTable && !object.name.isEmpty();
        return object;
    }

    // An object without a name, or a second one of that name, cannot be
    // addressed: it is only checked (what reading it found stands for that).
    // One whose name differs from an earlier one's only in case is told.
    void keepFirstOfEachName(std::vector<TObjectRead>& objects)
    {
        TFoldedNames tableNames;
        for (TObjectRead& object : objects) {
            if (!object.isTable)
                continue;
            if (const QString* known = tableNames.insert(object.name)) {
                if (*known != object.name)
                    m_leftOut << caseTwinLine("Object", object.name, *known);
                object.isTable = false;
                object.table.reset();
                object.problem.clear();
                object.leftOut.clear();
            }
        }
    }

    static void keepFirst(QString& first, const QString& problem)
    {
        if (first.isEmpty())
            first = problem;
    }

    // Reads the objects on this thread and, for a large database, on a few
    // more, each with a reader (and text cache) of its own.
    void readObjects(std::vector<TObjectRead>& objects)
    {
        std::atomic<size_t> next{0};
        const auto work = [&] {
            ProjectReader reader(*m_document, m_project, ownShareOf(m_tracker));
            for (size_t i = next++; i < objects.size(); i = next++)
                reader.readObject(objects[i]);
        };
        WorkerThreads::run(objects.size() / ObjectsPerThread, work);
    }

    // The project's tracker under a count of its own, for a thread that hands
    // it to thousands of objects: copies of one count, made on several
    // threads at once, would all write the same memory.
    static std::shared_ptr<TChangeTracker> ownShareOf(const std::shared_ptr<TChangeTracker>& tracker)
    {
        return std::shared_ptr<TChangeTracker>(tracker.get(), [tracker](TChangeTracker*) {});
    }

public:
    // Reads the objects of a database loaded in pieces (see
    // TXmlDocument::loadHollow) on a few threads, each piece parsed by the
    // thread that reads it and dropped when its objects are built, before
    // anything of the project is read; readDatabase then takes them. False
    // when a piece is not well-formed: the project is then as it was.
    bool readPieces()
    {
        const int count = m_document->pieceCount();
        std::vector<std::vector<TObjectRead>> pieces(static_cast<size_t>(count));
        std::atomic<int> next{0};
        std::atomic<bool> wellFormed{true};
        const auto work = [&] {
            ProjectReader reader(*m_document, m_project, ownShareOf(m_tracker));
            for (int i = next++; i < count && wellFormed; i = next++) {
                TXmlDocument piece;
                if (!piece.loadPiece(*m_document, i)) {
                    wellFormed = false;
                    return;
                }
                reader.readPiece(piece, pieces[size_t(i)]);
            }
        };
        WorkerThreads::run(size_t(count) / PiecesPerThread, work);
        if (!wellFormed)
            return false;
        for (std::vector<TObjectRead>& objects : pieces)
            std::move(objects.begin(), objects.end(), std::back_inserter(m_pieceObjects));
        return true;
    }

private:
    void readPiece(const TXmlDocument& piece, std::vector<TObjectRead>& objects)
    {
        m_document = &piece;
        forEachChild(piece.root(), [&](const pugi::xml_node& child, const char* name) {
            TObjectRead object = objectRead(child, name);
            readObject(object);
            object.element = pugi::xml_node(); // the piece goes
            objects.push_back(std::move(object));
        });
    }

    void readObject(TObjectRead& object)
    {
        m_repeated.clear();
        m_problem.clear();
        m_leftOut.clear();
        if (object.isTable)
            object.table = readTable(object.name, object.element);
        else
            skip(object.element);
        object.repeated = m_repeated;
        object.problem = m_problem;
        object.leftOut = m_leftOut;
    }

    std::shared_ptr<TKwdTable> readTable(const QString& name, const pugi::xml_node& element)
    {
        auto table = std::make_shared<TKwdTable>(name, attribute(element, "TableType"), m_tracker);
        readInto(table->props(), element);
        TFoldedNames fieldNames;
        forEachChild(element, [&](const pugi::xml_node& child, const char* childName) {
            if (is(childName, "Field"))
                readField(*table, fieldNames, child);
            else if (is(childName, "OutputFile"))
                readOutputFile(table->outputFiles(), child);
            else
                skip(child);
        });
        table->refreshGenerateMessage();
        return table;
    }

    void readField(TKwdTable& table, TFoldedNames& fieldNames, const pugi::xml_node& element)
    {
        auto field = std::make_shared<TKwdField>(m_tracker);
        readLeaf(field->props(), element);
        // An object without a name, or a second one of that name, cannot be addressed.
        const QString name = field->name();
        if (name.isEmpty())
            return;
        if (const QString* known = fieldNames.insert(name)) {
            if (*known != name)
                m_leftOut << caseTwinLine("Field", table.name() + QLatin1Char('.') + name, *known);
            return;
        }
        table.fields().append(std::move(field));
    }

    // As synchronising says it of a twin the database holds.
    static QString caseTwinLine(const char* kind, const QString& name, const QString& known)
    {
        return QStringLiteral("%1 skipped: %2 (its name differs from %3 only in case)")
            .arg(QLatin1String(kind), name, known);
    }

    void readLinkDatabase(const pugi::xml_node& element)
    {
        const QString id = attribute(element, "DbId");
        if (id.isEmpty() || m_project.linkDatabases().find(id)) {
            skip(element);
            return;
        }
        auto link = std::make_shared<TKwdLinkDatabase>(id, m_tracker);
        readLeaf(link->props(), element);
        m_project.linkDatabases().append(link);
    }

    void readRelationship(const pugi::xml_node& element)
    {
        auto relationship = std::make_shared<TKwdRelationship>(m_tracker);
        readInto(relationship->props(), element);
        forEachChild(element, [&](const pugi::xml_node& child, const char* name) {
            if (is(name, "Pair")) {
                checkAttributes(child);
                checkBelow(child);
                relationship->AddFieldPair(attribute(child, "master"), attribute(child, "detail"));
            } else {
                skip(child);
            }
        });
        m_project.relationships().push_back(relationship);
    }

    void readMenuItem(const pugi::xml_node& element)
    {
        const int id = TXmlDocument::text(element.attribute("Id").value()).toInt();
        if (m_project.menus()->findById(id)) {
            skip(element);
            return;
        }
        readLeaf(m_project.menus()->add(id)->props(), element);
    }

    void readCustomScript(const pugi::xml_node& element)
    {
        skip(element);
        QStringList keys;
        for (const char* keyName : ScriptKeyNames)
            keys << attribute(element, keyName);
        QString noProblem; // elements inside are skipped
        const QString code = XmlRestoredText(XmlElementText(*m_document, element, false, noProblem));
        if (m_project.findScript(keys))
            return;
        auto script = std::make_shared<TKwdCustomScript>(m_tracker);
        script->setKeys(keys);
        script->Set_Code(code);
        m_project.customScripts().push_back(script);
    }

    // Fewer objects than this share a thread: starting one costs about what
    // reading them does.
    static constexpr size_t ObjectsPerThread = 48;
    // Likewise for the pieces of a database: eight hold about as much as
    // that many objects of a few dozen fields.
    static constexpr size_t PiecesPerThread = 8;

    const TXmlDocument* m_document;
    TKwdProject& m_project;
    std::shared_ptr<TChangeTracker> m_tracker; // the project's, for its objects
    TXmlTextCache m_texts;
    QStringList m_leftOut; // objects and fields left out as case twins, in file order
    QString m_problem;  // the first problem met; the file then does not open
    QString m_repeated; // the first attribute given twice, which goes before any other problem
    std::vector<TObjectRead> m_pieceObjects; // of a database loaded in pieces, in file order
};

} // namespace

namespace {

// About what the project's text takes: its objects and fields at a few
// hundred bytes each.
qsizetype expectedXmlBytes(TKwdProject& project)
{
    qsizetype objects = 0;
    if (const auto database = project.database()) {
        for (const auto& table : database->tables().ordered())
            objects += 1 + qsizetype(table->fields().all().size());
    }
    return 64 * 1024 + objects * 320;
}

// Reads a project. The database's content is parsed a piece at a time
// while its objects are built, so that the parsed document and the project
// are never held whole at once. A file not laid out plainly enough for that,
// or not well-formed, is read whole, which tells what is wrong as always.
bool readProject(const QByteArray& xml, TKwdProject& project, QString& error)
{
    {
        TXmlDocument document;
        if (document.loadHollow(xml, std::string_view(RootElement.data(), size_t(RootElement.size())), "Database")) {
            ProjectReader reader(document, project);
            if (reader.readPieces())
                return reader.read(error);
        }
    }
    TXmlDocument document;
    return document.load(xml, error, TXmlDocument::AttributeCheck::ByCaller)
        && ProjectReader(document, project).read(error);
}

} // namespace

QByteArray TProjectFile::toXml(TKwdProject& project)
{
    return toXml(project, nullptr);
}

QByteArray TProjectFile::toXml(TKwdProject& project, const std::function<void(const char*, qsizetype)>& output)
{
    TXmlWriter w(expectedXmlBytes(project));
    if (output)
        w.setOutput(output);
    w.writeStartElement(RootElement);
    w.writeAsciiAttribute(QLatin1String("format"), FormatVersion);
    w.writeStartElement(QLatin1String("Project"));
    project.props().writeAttributes(w);
    w.writeEndElement();
    project.settings().write(w, QLatin1String("Setting"));
    writeDatabases(w, project);
    writeRelationships(w, project);
    for (const auto& item : project.menus()->all()) {
        w.writeStartElement(QLatin1String("MenuItem"));
        item->props().writeAttributes(w);
        w.writeEndElement();
    }
    writeExtensionsAndScripts(w, project);
    project.language().write(w);
    w.writeStartElement(QLatin1String("OtherFiles"));
    writeOutputFiles(w, project.otherFiles());
    w.writeEndElement();
    // A text that cannot be written as XML gives nothing: no half document.
    return w.finish();
}

bool TProjectFile::fromXml(const QByteArray& xml, TKwdProject& project, QString& error)
{
    // Only white space (checked in place: the file can be large).
    if (std::all_of(xml.cbegin(), xml.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
        error = QStringLiteral("the file is empty.");
        return false;
    }
    if (!readProject(xml, project, error))
        return false;
    project.tracker()->markSaved();
    return true;
}

bool TProjectFile::writeAtomically(const QString& fileName, const QByteArray& data, QString& error,
                                   TFileAccess access)
{
    return AtomicFile::write(fileName, data, error,
                             access == TFileAccess::OwnerOnly ? AtomicFile::Access::OwnerOnly
                                                              : AtomicFile::Access::Default);
}

bool TProjectFile::write(TKwdProject& project, const QString& fileName, QString& error, QByteArray* written)
{
    // The file keeps the databases' passwords.
    AtomicFile::Stream file;
    if (!file.startReplacing(fileName, error, AtomicFile::Access::OwnerOnly))
        return false;
    // The text goes to the disk while it is made.
    const QByteArray xml =
        toXml(project, [&file](const char* data, qsizetype size) { file.append(data, size); });
    if (xml.isEmpty()) {
        error = QStringLiteral("Cannot write %1: the project holds text that cannot be saved.").arg(fileName);
        return false;
    }
    if (!file.commit(error))
        return false;
    project.tracker()->markSaved();
    if (written)
        *written = xml;
    return true;
}

bool TProjectFile::readFile(const QString& fileName, QByteArray& data, QString& error)
{
    return RegularFile::read(fileName, MaximumFileBytes, data, error);
}

bool TProjectFile::isForeignFormat(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QLatin1String("kwd"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("zlt"), Qt::CaseInsensitive) == 0;
}

bool TProjectFile::read(const QString& fileName, TKwdProject& project, QString& error)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    const auto failWith = [&](const QString& problem) {
        error = QStringLiteral("Cannot open project file %1: %2").arg(shownName, problem);
        return false;
    };
    if (isForeignFormat(fileName))
        return failWith(QStringLiteral("project files of type *.%1 are not supported.")
                            .arg(QFileInfo(fileName).suffix().toLower()));
    QByteArray xml;
    QString problem;
    if (!readFile(fileName, xml, problem) || !fromXml(xml, project, problem))
        return failWith(problem);
    // What saves of this file killed on the way left behind goes now.
    AtomicFile::removeStaleTemporaries(fileName);
    TProjectHistory(fileName).removeStaleTemporaries();
    return true;
}
