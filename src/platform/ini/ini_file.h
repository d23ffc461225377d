#pragma once

#include <QString>
#include <memory>

// An INI file (sections in brackets, key=value lines) read and written through SimpleIni: look-up
// ignores letter case, and writing keeps the order of the sections and keys already there.
class IniFile {
public:
    // Loads the file when it exists; a missing file reads as empty.
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const { return m_path; }
    // The file held NUL bytes; they were left out, the keys after them still read.
    bool hadNulBytes() const { return m_hadNulBytes; }
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes the whole file and flushes it to disk; throws AppError when it cannot.
    void save() const;

private:
    struct Impl;
    QString m_path;
    bool m_hadNulBytes = false;
    std::unique_ptr<Impl> d;
};
