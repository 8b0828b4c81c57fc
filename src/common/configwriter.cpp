#include "configwriter.h"

#include "configreader.h"
#include "filewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

struct Line
{
    qsizetype start = 0;
    qsizetype contentEnd = 0; // where the line end ("\n", "\r\n" or nothing) begins
    qsizetype end = 0;        // after the line end
};

QList<Line> split_lines(const QByteArray &data)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        Line line;
        line.start = start;
        const qsizetype newline = data.indexOf('\n', start);
        line.end = newline < 0 ? data.size() : newline + 1;
        line.contentEnd = newline < 0 ? data.size() : newline;
        if (line.contentEnd > start && data.at(line.contentEnd - 1) == '\r')
            --line.contentEnd;
        lines.append(line);
        start = line.end;
    }
    return lines;
}

// What the reader sees of a line: its text up to the first NUL.
QByteArray visible_text(const QByteArray &data, const Line &line)
{
    QByteArray text = data.mid(line.start, line.contentEnd - line.start);
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QByteArray line_end_style(const QByteArray &data)
{
    const qsizetype newline = data.indexOf('\n');
    if (newline > 0 && data.at(newline - 1) == '\r')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

// A value must stay on its line.
QByteArray value_bytes(const QString &value)
{
    QByteArray bytes = value.toLatin1();
    for (char &c : bytes) {
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    }
    return bytes;
}

} // namespace

QString get_comment(const QString &line)
{
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    return hash < 0 ? QString() : line.mid(hash);
}

ConfigRewriteResult rewrite_config(const QByteArray &content, const QString &header,
                                   const QList<ConfigChange> &changes)
{
    ConfigRewriteResult result;
    result.content = content;

    const QList<Line> lines = split_lines(content);
    const QByteArray headerBytes = header.toLatin1();
    qsizetype headerIndex = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (visible_text(content, lines.at(i)).startsWith(headerBytes))
            headerIndex = i;
    }
    if (headerIndex < 0)
        return result;
    result.sectionFound = true;

    qsizetype closingIndex = -1;
    for (qsizetype i = headerIndex + 1; i < lines.size(); ++i) {
        if (visible_text(content, lines.at(i)).startsWith('[')) {
            closingIndex = i;
            break;
        }
    }
    const qsizetype sectionEnd = closingIndex < 0 ? lines.size() : closingIndex;

    QByteArray out = content.left(lines.at(headerIndex).end);
    QList<bool> written(changes.size(), false);
    for (qsizetype i = headerIndex + 1; i < sectionEnd; ++i) {
        const Line &line = lines.at(i);
        // The line as the reader sees it, and the key it sets there.
        const QString text = QString::fromLatin1(visible_text(content, line));
        const QString key = config_line_key(text);
        qsizetype match = -1;
        for (qsizetype c = 0; c < changes.size() && !key.isEmpty(); ++c) {
            if (changes.at(c).key == key) {
                match = c;
                break;
            }
        }
        if (match < 0) {
            out += content.mid(line.start, line.end - line.start);
            continue;
        }
        written[match] = true;
        qsizetype indent = 0;
        while (indent < text.size() && text.at(indent).isSpace())
            ++indent;
        const QByteArray raw = content.mid(line.start, line.contentEnd - line.start);
        const qsizetype hash = raw.indexOf('#');
        const QByteArray comment = hash < 0 ? QByteArray() : raw.mid(hash);
        out += raw.left(indent) + changes.at(match).key.toLatin1() + " = " +
               value_bytes(changes.at(match).value) + ' ' + comment;
        out += content.mid(line.contentEnd, line.end - line.contentEnd);
    }

    const QByteArray lineEnd = line_end_style(content);
    QByteArray added;
    for (qsizetype c = 0; c < changes.size(); ++c) {
        if (written.at(c) || changes.at(c).key.isEmpty())
            continue;
        // A key given twice is added once.
        bool repeated = false;
        for (qsizetype d = 0; d < c; ++d)
            repeated = repeated || changes.at(d).key == changes.at(c).key;
        if (repeated)
            continue;
        // Same form as a rewritten line, so a second save changes nothing.
        added +=
            changes.at(c).key.toLatin1() + " = " + value_bytes(changes.at(c).value) + ' ' + lineEnd;
    }
    if (!added.isEmpty() && closingIndex < 0 && !out.endsWith('\n'))
        out += out.endsWith('\r') ? QByteArrayLiteral("\n") : lineEnd;
    out += added;

    if (closingIndex >= 0)
        out += content.mid(lines.at(closingIndex).start);
    result.content = out;
    return result;
}

bool write_file_atomically(const QString &fileName, const QByteArray &content, QString *errorString)
{
    // The rename of the temporary file needs only the folder's permission:
    // a file that this user may not write must stay as it is.
    const QFileInfo info(fileName);
    if (info.exists() && info.isFile() && !info.isWritable()) {
        if (errorString)
            *errorString = QStringLiteral("Die Datei %1 ist schreibgeschützt").arg(fileName);
        return false;
    }
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (a full disk) shows here; commit()
    // would replace the file all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    // Checked to the end: a write error that stays in the buffer would
    // otherwise let the commit replace the file with a cut copy.
    if (!write_all(file, content, errorString)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return true;
}

ConfigSaveOutcome save_config_changes(const QString &fileName, const QString &header,
                                      const QList<ConfigChange> &changes, QString *errorString)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = file.errorString();
        return ConfigSaveOutcome::ReadFailed;
    }
    const QByteArray data = file.read(ConfigReadLimit + 1);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    // The reader sees only the beginning of a larger file; a section the
    // rewriter found beyond it would be saved and never read.
    if (readFailed || data.size() > ConfigReadLimit) {
        if (errorString)
            *errorString = readFailed ? file.errorString() : ConfigTooLargeDebugText;
        return ConfigSaveOutcome::ReadFailed;
    }

    const ConfigRewriteResult result = rewrite_config(data, header, changes);
    if (!result.sectionFound)
        return ConfigSaveOutcome::SectionMissing;
    if (!write_file_atomically(fileName, result.content, errorString))
        return ConfigSaveOutcome::WriteFailed;
    return ConfigSaveOutcome::Saved;
}
