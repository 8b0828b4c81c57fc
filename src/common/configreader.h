#ifndef CONFIGREADER_H
#define CONFIGREADER_H

#include "config.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

// Texts of the configuration file and of its error boxes, exactly as shown.
inline const QString ConfigFileName = QStringLiteral("config.txt");
inline const QString KestrovaConfigHeader = QStringLiteral("[Configuration for Kestrova]");
inline const QString PelzanoConfigHeader = QStringLiteral("[Configuration for Pelzano]");
inline const QString ConfigErrorTitle = QStringLiteral("Fehler");
inline const QString ConfigOpenFailedText = QStringLiteral(
    "Die Konfigurationsdatei konnte nicht geöffnet werden\nEs wird die Standartkonfiguration "
    "verwendet");
inline const QString ConfigOpenFailedDebugText =
    QStringLiteral("Fehler bei der Konfigurationsdatei\nStandartkonfiguration wird verwendet");
inline const QString ConfigWrongFileText =
    QStringLiteral("Falsche Konfigurationsdatei\nEs wird die Standartkonfiguration verwendet");
inline const QString ConfigWrongFileDebugText =
    QStringLiteral("Falsche Konfigurationsdatei\nStandartkonfiguration wird verwendet");

// At most this much of config.txt is read; the rest counts as not there.
inline constexpr qint64 ConfigReadLimit = 1024 * 1024;
inline const QString ConfigTooLargeDebugText =
    QStringLiteral("Die Konfigurationsdatei ist größer als 1 MB\nNur der Anfang wird gelesen");

// The key that a line of a section sets: its text before the first "=",
// trimmed, once the comment (from "#" on) is cut off; empty for a line
// without "=". Reader and rewriter both go by it, so what the rewriter
// saves is what the reader reads.
QString config_line_key(QStringView line);

enum class ConfigReadOutcome
{
    FileNotOpened,  // open-failure box and debug line, defaults stay
    SectionMissing, // wrong-file box and debug line, defaults stay
    SectionFound    // the section was read
};

struct ConfigSectionResult
{
    ConfigReadOutcome outcome = ConfigReadOutcome::FileNotOpened;
    // The header line first, each line ending in "\n"; the closing "[" line
    // last, unless the section runs to the end of the file.
    QString section;
    // The file was longer than ConfigReadLimit: only its lines within the
    // limit were read.
    bool truncated = false;
};

// Cuts the program's section out of an opened device: Latin-1, lines cut at
// their first NUL, CR LF read as LF. Of several sections with the same header
// the last one counts; a section may end at the end of the file. Only the
// whole lines within the first ConfigReadLimit bytes are read. A device that
// is not readable gives FileNotOpened.
ConfigSectionResult extract_config_section(QIODevice &device, const QString &header);

// Parses a section into the configuration and forms `arguments` again. A value
// that would be refused keeps the value in force and adds one line for the
// debug window to `debugLines`.
void analyze_config(const QString &section, KestrovaConfig &config,
                    QStringList *debugLines = nullptr);
void analyze_config(const QString &section, PelzanoConfig &config,
                    QStringList *debugLines = nullptr);

// The whole start-up step: opens `fileName`, finds the program's section and
// analyzes it. The caller shows the box and debug line that the outcome asks
// for; a file cut at the read limit adds its own line to `debugLines`.
ConfigReadOutcome read_config(const QString &fileName, KestrovaConfig &config,
                              QStringList *debugLines = nullptr);
ConfigReadOutcome read_config(const QString &fileName, PelzanoConfig &config,
                              QStringList *debugLines = nullptr);

// The debug-window line of a refused value: where it was read ("in der
// Konfigurationsdatei"), the key, the value read and the value kept.
QString refused_value_text(const QString &where, const QString &key, const QString &value,
                           const QString &kept);

// True when QHostAddress accepts the text, the test of "-devip" and "-uip".
bool is_host_address(const QString &text);

#endif
