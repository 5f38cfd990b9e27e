#pragma once

#include <QString>
#include <QStringList>

namespace tavo {

// Config.ini read and written the way the Windows profile functions do it, so that the
// same file keeps working for the Windows build and for people who edit it by hand:
// - section and key names match without regard to case; blanks inside them count, blanks
//   around them do not;
// - a value is the raw text after the first '=', trimmed, with one pair of matching
//   surrounding quotes (" or ') removed;
// - lines starting with ';' are comments; lines without '=' are not keys.
// - the file may be UTF-16 (LE or BE) or UTF-8 with a byte order mark, UTF-8, or Windows-1252;
//   a rewrite keeps its encoding, mark and line endings. A new file, or one with nothing
//   beyond ASCII, is written in Windows-1252, as Windows writes it (UTF-16 when the text
//   needs more); a Windows-1252 file refuses a text that code page cannot hold.
// The file is read again on every call, so changes made by other programs (or other
// IniFile objects) are always seen. Writes change only the lines they must and replace
// the file atomically, keeping its mode; a new file is readable by its owner only (it may
// hold the database password). They report failure by returning false.
class IniFile
{
public:
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    // Missing file, section or key gives def. A key present with an empty value gives "".
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Whole numbers only (decimal, or hex with "0x" or "$"); anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    // As above, and a number outside minimo..maximo gives def too: what its use allows.
    int readInteger(const QString &section, const QString &key, int def, int minimo, int maximo) const;
    // A number: 0 is false, any other is true; anything else gives def.
    bool readBool(const QString &section, const QString &key, bool def) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    // True when the section holds at least one key: a bare "[X]" header counts as absent,
    // which is what callers of the profile API have always seen.
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Key names of the section, in file order.
    QStringList readSection(const QString &section) const;
    // Section names in file order, empty sections included.
    QStringList sections() const;

    // Both succeed without touching the file when there is nothing to remove.
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

private:
    QString m_fileName;
};

} // namespace tavo
