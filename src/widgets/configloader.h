#ifndef CONFIGLOADER_H
#define CONFIGLOADER_H

#include "config.h"
#include "reporter.h"

#include <QStringList>

class QFile;

// The start-up reading of a program's configuration: compiled-in defaults,
// then the program's section of "config.txt", then the command line. Every
// problem is told through the window's reporter: the boxes of a missing
// file or section, a debug line per refused value.
template <typename Config> class ConfigLoader
{
public:
    ConfigLoader(Config &config, const Reporter &reporter) : m_config(config), m_report(reporter) {}

    // "config.txt" of the working directory.
    void read_file();
    void get_config_section(QFile &config);
    void analyze_config(const QString &content);
    void get_arg(const QStringList &command_args);

    // False once the file or its section could not be used; the connection
    // dialog then refuses to save.
    bool check_config = true;

private:
    void report_lines(const QStringList &lines);

    Config &m_config;
    const Reporter &m_report;
};

extern template class ConfigLoader<KestrovaConfig>;
extern template class ConfigLoader<PelzanoConfig>;

#endif
