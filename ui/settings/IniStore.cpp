#include "ui/settings/IniStore.h"

#include "ui/settings/QuotedList.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr qsizetype FloatSize = 8;

// The stored text of a value. Within one run a value written earlier comes
// back with the type it was written with; from the file everything but
// binary data comes back as text.
std::optional<QString> StoredText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QString::number(value.toLongLong());
    case QMetaType::QStringList:
        // A text with commas outside quotes, as a hand may have written a
        // list of names: the file's reader split it, so join it back into
        // the quoted list it stands for.
        return JoinQuotedList(value.toStringList());
    default: return std::nullopt;
    }
}

// A decimal number in 32 bits. Numbers from 2^31 to 2^32 - 1 are the
// same 32 bits read as unsigned and wrap to negative.
std::optional<int32_t> StoredInteger(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return std::nullopt;
    std::optional<QString> text = StoredText(value);
    if (!text) return std::nullopt;
    bool ok = false;
    const qlonglong number = text->trimmed().toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<int32_t>::min() ||
        number > qlonglong(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    return int32_t(uint32_t(number));
}

// Whether `bytes` is INI text as this store and a hand write it: UTF-8
// (with or without a byte order mark) without control characters but tabs
// and line ends, every line empty, a comment, a [section] or a key=value.
// The INI reader itself accepts almost anything, and reads binary data as
// an empty or partial file.
bool WellFormedIni(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return false;
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c.unicode() == 0x7F)
            return false;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) continue;
        if (trimmed.indexOf(u'=') > 0) continue;
        return false;
    }
    return true;
}

} // namespace

QString TRegistryEx::DefaultFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Harvelo/Zymora/M2.ini");
}

TRegistryEx::TRegistryEx(QString fileName) : Name(std::move(fileName)) {}

TRegistryEx::~TRegistryEx() = default;

TRegistryEx::TOpenResult TRegistryEx::Open() {
    // The folder is made now, as a missing key is created on opening; a
    // folder that cannot be made shows up when the file is written.
    QDir().mkpath(QFileInfo(Name).absolutePath());
    bool wellFormed = true;
    if (QFile file(Name); file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            Error = QString::fromUtf8("Soubor „%1“ nelze číst.").arg(Name);
            return TOpenResult::Unreadable;
        }
        wellFormed = WellFormedIni(file.readAll());
    }
    if (wellFormed) {
        Settings = std::make_unique<QSettings>(Name, QSettings::IniFormat);
        switch (Settings->status()) {
        case QSettings::NoError: return TOpenResult::Opened;
        case QSettings::AccessError:
            Error = QString::fromUtf8("Soubor „%1“ nelze číst.").arg(Name);
            Settings.reset();
            return TOpenResult::Unreadable;
        case QSettings::FormatError: break;
        }
        Settings.reset();
    }
    const QString moved = Name + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::exists(moved) && QFile::rename(Name, moved)) {
        MovedName = moved;
        Settings = std::make_unique<QSettings>(Name, QSettings::IniFormat);
        return TOpenResult::MovedAside;
    }
    Error = QString::fromUtf8("Poškozený soubor „%1“ nelze přejmenovat.").arg(Name);
    return TOpenResult::Corrupt;
}

bool TRegistryEx::ReadBoolDef(const QString& name, bool def) const {
    if (!Settings) return def;
    std::optional<int32_t> number = StoredInteger(Settings->value(name));
    return number ? *number != 0 : def;
}

int32_t TRegistryEx::ReadIntegerDef(const QString& name, int32_t def) const {
    if (!Settings) return def;
    return StoredInteger(Settings->value(name)).value_or(def);
}

double TRegistryEx::ReadFloatDef(const QString& name, double def) const {
    if (!Settings) return def;
    const QVariant value = Settings->value(name);
    if (value.typeId() != QMetaType::QByteArray) return def;
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() != FloatSize) return def;
    return qFromLittleEndian<double>(bytes.constData());
}

QString TRegistryEx::ReadStringDef(const QString& name, const QString& def) const {
    if (!Settings) return def;
    std::optional<QString> text = StoredText(Settings->value(name));
    return text && !text->isEmpty() ? *text : def;
}

void TRegistryEx::WriteBool(const QString& name, bool value) {
    if (Settings) Settings->setValue(name, value ? 1 : 0);
}

void TRegistryEx::WriteInteger(const QString& name, int32_t value) {
    if (Settings) Settings->setValue(name, value);
}

void TRegistryEx::WriteFloat(const QString& name, double value) {
    if (!Settings) return;
    QByteArray bytes(FloatSize, '\0');
    qToLittleEndian<double>(value, bytes.data());
    Settings->setValue(name, bytes);
}

void TRegistryEx::WriteString(const QString& name, const QString& value) {
    if (Settings) Settings->setValue(name, value);
}

bool TRegistryEx::Close() {
    if (!Settings) return Error.isEmpty();
    Settings->sync();
    const QSettings::Status status = Settings->status();
    Settings.reset();
    switch (status) {
    case QSettings::NoError: return true;
    case QSettings::AccessError:
        Error = QString::fromUtf8("Do souboru „%1“ nelze zapisovat.").arg(Name);
        return false;
    case QSettings::FormatError:
        Error = QString::fromUtf8("Soubor „%1“ je poškozený.").arg(Name);
        return false;
    }
    return false;
}
