// TRegistryEx: the program's settings store, one INI file (by default the
// user's ~/.config/Harvelo/Zymora/M2.ini), with reads that fall back to a
// default.
//
// Each value keeps the kind it was written with: integers and Booleans as
// decimal numbers (a Boolean as 0 or 1; any non-zero number reads as true),
// strings as text, floating-point values as the 8 bytes of a little-endian
// IEEE 754 double. A read gives the default when the value is missing or is
// not of its kind: text where a number is wanted, a number outside 32 bits,
// binary data where text is wanted, a float that is not exactly 8 bytes.
// Reading never fails half-way.
//
// The object holds the file open from Open to Close (or its destruction),
// for one load or one save.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class QSettings;

class TRegistryEx {
public:
    // Where the settings live when the start options name no file.
    static QString DefaultFileName();

    explicit TRegistryEx(QString fileName);
    ~TRegistryEx();
    TRegistryEx(const TRegistryEx&) = delete;
    TRegistryEx& operator=(const TRegistryEx&) = delete;

    enum class TOpenResult {
        Opened,     // the file was read, or there is none yet
        MovedAside, // the file could not be parsed; it was renamed to MovedTo()
        Corrupt,    // the file could not be parsed nor renamed; it is ignored
        Unreadable, // the file exists but cannot be read (see ErrorText)
    };
    // Creates the folder if needed and reads the file. A file that cannot
    // be parsed, or is not INI text at all (binary bytes, a NUL, invalid
    // UTF-8, a line that is neither a section nor a key), is moved aside as
    // "<name>.corrupt-<yyyyMMdd-HHmmss>" and the store starts empty, so that the user's next save
    // is not mixed with the remains of the broken one.
    TOpenResult Open();
    // The name a corrupt file was given.
    const QString& MovedTo() const { return MovedName; }
    const QString& FileName() const { return Name; }

    bool ReadBoolDef(const QString& name, bool def) const;
    int32_t ReadIntegerDef(const QString& name, int32_t def) const;
    double ReadFloatDef(const QString& name, double def) const;
    // The default also for an empty string.
    QString ReadStringDef(const QString& name, const QString& def) const;

    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteFloat(const QString& name, double value);
    void WriteString(const QString& name, const QString& value);

    // Writes what was changed to the file (atomically: a failed write
    // leaves the old file whole) and closes it. False, with ErrorText,
    // when the file could not be written.
    bool Close();
    // A Czech description of the last failure.
    const QString& ErrorText() const { return Error; }

private:
    QString Name;
    QString MovedName;
    QString Error;
    std::unique_ptr<QSettings> Settings;
};
