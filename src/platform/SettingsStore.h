#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QLockFile;
class QSettings;

// The per-user settings store. Every setting of the program lives under one
// root ("\Software\Vexlon\15.1\"); a section such as "Settings\General" is a
// group below it. The store is an INI file under the user's config folder,
// which tests (and VEXLON_SETTINGS_FILE) can point elsewhere.
class SettingsStore
{
public:
    static const QString Root;   // "\Software\Vexlon\15.1\"

    // The file every store instance reads and writes.
    static QString fileName();
    static void setFileName(const QString& fileName);   // empty: back to the default

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString readString(const QString& section, const QString& name, const QString& defaultValue = QString()) const;
    bool readBool(const QString& section, const QString& name, bool defaultValue = false) const;
    int readInteger(const QString& section, const QString& name, int defaultValue = 0) const;
    QStringList readStringList(const QString& section, const QString& name) const;
    QByteArray readBinary(const QString& section, const QString& name) const;

    void writeString(const QString& section, const QString& name, const QString& value);
    void writeBool(const QString& section, const QString& name, bool value);
    void writeInteger(const QString& section, const QString& name, int value);
    void writeStringList(const QString& section, const QString& name, const QStringList& value);
    void writeBinary(const QString& section, const QString& name, const QByteArray& value);

    bool valueExists(const QString& section, const QString& name) const;
    void deleteValue(const QString& section, const QString& name);
    // True when the section (or one below it) holds any value.
    bool sectionExists(const QString& section) const;
    void eraseSection(const QString& section);
    QStringList valueNames(const QString& section) const;

    void sync();

    // Held around a read-modify-write of values that belong together (a
    // recent-entry list): another running copy of the program doing the same
    // waits for it, so neither writes over what the other has just added.
    // Not to be nested.
    class UpdateLock
    {
    public:
        UpdateLock();
        ~UpdateLock();
        UpdateLock(const UpdateLock&) = delete;
        UpdateLock& operator=(const UpdateLock&) = delete;

    private:
        std::unique_ptr<QLockFile> m_lock;
    };

    // "Settings\General" -> "Settings/General"; a leading root or backslash is dropped.
    static QString groupOf(const QString& section);

private:
    QVariant read(const QString& section, const QString& name) const;
    void write(const QString& section, const QString& name, const QVariant& value);

    QSettings* m_settings;
};
