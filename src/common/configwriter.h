#ifndef CONFIGWRITER_H
#define CONFIGWRITER_H

#include <QByteArray>
#include <QList>
#include <QString>

// Texts of the connection dialog's save boxes, exactly as shown (title "Fehler").
inline const QString ConfigSaveRefusedText =
    QStringLiteral("Problem mit der Konfigurationsdatei\n Änderungen werden nicht gespeichert");
inline const QString ConfigSaveOpenFailedText = QStringLiteral(
    "Die Konfigurationsdatei kann nicht geöffnet werden\n Änderungen werden nicht gespeichert");
inline const QString ConfigSectionMissingText = QStringLiteral(
    "Der Abschnitt der Konfigurationsdatei wurde nicht gefunden\n Änderungen werden nicht "
    "gespeichert");

// One key line to write: key " = " value.
struct ConfigChange
{
    QString key;
    QString value;
};

struct ConfigRewriteResult
{
    bool sectionFound = false;
    // The whole new file; the input unchanged when the section is missing.
    QByteArray content;
};

// Rewrites the program's section of the file bytes (Latin-1). The section is
// the one the reader uses: the last one with `header`, up to the next line
// starting with "[" or the end of the file. A line that sets a key of
// `changes` by the reader's rule (config_line_key) becomes its leading blanks,
// the key, " = ", value, a blank and the line's former comment; the first
// matching change wins. A key
// that no line carries is added in the same form (key, " = ", value, a blank)
// before the closing "[" line, or at the end of the file, in the file's
// line-end style. Every other byte stays as it was.
ConfigRewriteResult rewrite_config(const QByteArray &content, const QString &header,
                                   const QList<ConfigChange> &changes);

// The comment of a line: from its first "#" to its end, empty without one.
QString get_comment(const QString &line);

// Writes the whole file at once through a temporary file, so an error never
// leaves half a file. A file that this user may not write is refused.
bool write_file_atomically(const QString &fileName, const QByteArray &content,
                           QString *errorString = nullptr);

enum class ConfigSaveOutcome
{
    ReadFailed,     // the file could not be opened for reading
    SectionMissing, // no section with the header: the file is left as it is
    WriteFailed,    // writing failed; the old file stays
    Saved
};

// The save step of the connection dialog: reads `fileName`, rewrites the
// section and writes it back atomically. A file larger than the reader reads
// (ConfigReadLimit) is not rewritten (ReadFailed). `errorString` gets the
// reason on failure.
ConfigSaveOutcome save_config_changes(const QString &fileName, const QString &header,
                                      const QList<ConfigChange> &changes,
                                      QString *errorString = nullptr);

#endif
