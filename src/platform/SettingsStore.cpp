/*
 * Maps registry-style sections and names to keys of one INI file through QSettings. The typed
 * readers and writers pass through read and write, which build the key in one place, so a section
 * may be given with or without the root. The file is chosen when a store is constructed, and the
 * update lock derives its own file name from the same choice. Listing a section moves the shared
 * QSettings object into a group for a moment and must move it back.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

const QString SettingsStore::Root = QStringLiteral("\\Software\\Vexlon\\15.1\\");

namespace {
// Empty means that no override is set. Being a local static, the string is created on first use.
QString& overriddenFileName()
{
    static QString name;
    return name;
}

// "Settings\General" and "Width" give "Settings/General/Width"; a section that is just the root
// gives the bare name, without a leading slash.
QString key(const QString& section, const QString& name)
{
    const QString group = SettingsStore::groupOf(section);
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}
}

// The name set in code wins over the environment variable, which wins over the default in the
// user's config folder.
QString SettingsStore::fileName()
{
    if (!overriddenFileName().isEmpty())
        return overriddenFileName();
    const QString fromEnvironment = qEnvironmentVariable("VEXLON_SETTINGS_FILE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Vexlon/15.1.ini";
}

void SettingsStore::setFileName(const QString& fileName)
{
    overriddenFileName() = fileName;
}

// The name is read once here: a later setFileName affects new stores, not this one.
SettingsStore::SettingsStore()
    : m_settings(new QSettings(fileName(), QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore()
{
    delete m_settings;
}

QString SettingsStore::groupOf(const QString& section)
{
    QString group = section;
    // Both sides are turned to forward slashes before the root is compared.
    // "\Software\Vexlon\15.1\Settings\General" becomes "Settings/General", and the root alone
    // becomes an empty group.
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString root = QString(Root).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (group.startsWith(root, Qt::CaseInsensitive))
        group = group.mid(root.size());
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

QVariant SettingsStore::read(const QString& section, const QString& name) const
{
    return m_settings->value(key(section, name));
}

void SettingsStore::write(const QString& section, const QString& name, const QVariant& value)
{
    m_settings->setValue(key(section, name), value);
}

QString SettingsStore::readString(const QString& section, const QString& name, const QString& defaultValue) const
{
    const QVariant value = read(section, name);
    return value.isValid() ? value.toString() : defaultValue;
}

// Accepts the words in any case, and numbers, where "0" is false and "-1" is true. Other text,
// such as "yes", gives the default, as does a missing value.
bool SettingsStore::readBool(const QString& section, const QString& name, bool defaultValue) const
{
    const QVariant value = read(section, name);
    if (!value.isValid())
        return defaultValue;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? number != 0 : defaultValue;
}

// A missing value turns into an empty string, which fails to parse and so gives the default, just
// as "1.5" does.
int SettingsStore::readInteger(const QString& section, const QString& name, int defaultValue) const
{
    bool ok = false;
    const int value = read(section, name).toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QStringList SettingsStore::readStringList(const QString& section, const QString& name) const
{
    return read(section, name).toStringList();
}

QByteArray SettingsStore::readBinary(const QString& section, const QString& name) const
{
    return read(section, name).toByteArray();
}

void SettingsStore::writeString(const QString& section, const QString& name, const QString& value)
{
    write(section, name, value);
}

void SettingsStore::writeBool(const QString& section, const QString& name, bool value)
{
    // Stored as words, which readBool matches without regard to case.
    write(section, name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SettingsStore::writeInteger(const QString& section, const QString& name, int value)
{
    write(section, name, value);
}

void SettingsStore::writeStringList(const QString& section, const QString& name, const QStringList& value)
{
    write(section, name, value);
}

void SettingsStore::writeBinary(const QString& section, const QString& name, const QByteArray& value)
{
    write(section, name, value);
}

bool SettingsStore::valueExists(const QString& section, const QString& name) const
{
    return m_settings->contains(key(section, name));
}

void SettingsStore::deleteValue(const QString& section, const QString& name)
{
    m_settings->remove(key(section, name));
}

bool SettingsStore::sectionExists(const QString& section) const
{
    // The group is state of the shared settings object: without the matching endGroup, later reads
    // and writes would land below this section.
    m_settings->beginGroup(groupOf(section));
    const bool exists = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return exists;
}

void SettingsStore::eraseSection(const QString& section)
{
    const QString group = groupOf(section);
    // QSettings takes an empty key as everything in the current group, so erasing the bare root
    // would wipe the whole store.
    if (!group.isEmpty())
        m_settings->remove(group);
}

QStringList SettingsStore::valueNames(const QString& section) const
{
    m_settings->beginGroup(groupOf(section));
    // Just the values directly in the section, unlike sectionExists, which also counts those in
    // sections below it.
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

// Writes pending changes to the file and takes in what other processes have changed there.
void SettingsStore::sync()
{
    m_settings->sync();
}

SettingsStore::UpdateLock::UpdateLock()
    : m_lock(std::make_unique<QLockFile>(fileName() + QStringLiteral(".update.lock")))
{
    // A lock file of its own: the store takes its own lock for every write,
    // and writes are made while this one is held. A lock that cannot be had
    // (an unwritable folder, a copy that hangs) does not stop the settings
    // from being written: the update then goes ahead unguarded, as it would
    // without another copy.
    QDir().mkpath(QFileInfo(fileName()).absolutePath());
    // Waits at most five seconds. The folder is made first because the lock file cannot be created
    // in one that does not exist.
    m_lock->tryLock(5000);
}

// Defined here, where QLockFile is a complete type, as the unique_ptr needs to delete it; deleting
// the lock file object releases a lock it holds.
SettingsStore::UpdateLock::~UpdateLock() = default;
