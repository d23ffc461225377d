/*
 * Wraps a CSimpleIniA kept behind Impl: the constructor loads the file's bytes once, value and
 * contains look up by UTF-8 section and key, setValue changes only memory, and save writes the
 * whole text back through QSaveFile.
 */
#include "platform/ini/ini_file.h"

#include "platform/errors.h"

#include <QFile>
#include <QSaveFile>
// Keys and values stay UTF-8 bytes inside SimpleIni; QString does the decoding.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <string>

struct IniFile::Impl {
    CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
};

IniFile::IniFile(QString path) : m_path(std::move(path)), d(std::make_unique<Impl>())
{
    QFile file(m_path);
    // A file that cannot be opened leaves the ini empty, as a missing one does.
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // A NUL would end the parse there and silently drop every key after it.
        m_hadNulBytes = bytes.contains('\0');
        bytes.replace('\0', QByteArray());
        d->ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
}

IniFile::~IniFile() = default;

bool IniFile::contains(const QString &section, const QString &key) const
{
    // The null default tells a missing key from one whose value is empty.
    return d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const char *v = d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? QString::fromUtf8(v) : fallback;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
}

void IniFile::save() const
{
    std::string text;
    // The text is built in full before the file is opened, so a failure here leaves the file on
    // disk untouched.
    if (d->ini.Save(text, /*addSignature=*/false) < 0)
        throw AppError(QStringLiteral("Não foi possível montar o arquivo %1.").arg(m_path));

    QSaveFile file(m_path);
    // Stops at the first failing step; without commit, QSaveFile discards its temporary file and
    // the old file stays.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_path, file.errorString()));
    }
}
