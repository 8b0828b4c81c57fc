/*
 * Reads a configuration into the bound Config object. read_file opens config.txt and passes it to
 * get_config_section, which extracts the section for the config type's header and hands it to
 * analyze_config; get_arg applies the command line. Refused values become debug lines, while an
 * unreadable file or a missing section shows a box and clears check_config.
 */
#include "configloader.h"

#include "commandline.h"
#include "configreader.h"

#include <QFile>

namespace {

// Overloading on the config type picks the section header, so one template serves both programs.
const QString &header_of(const KestrovaConfig &)
{
    return KestrovaConfigHeader;
}

const QString &header_of(const PelzanoConfig &)
{
    return PelzanoConfigHeader;
}

} // namespace

template <typename Config> void ConfigLoader<Config>::read_file()
{
    QFile config(ConfigFileName);
    if (config.open(QIODevice::ReadOnly | QIODevice::Text)) {
        get_config_section(config);
        return;
    }
    m_report.box(QMessageBox::Information, ConfigErrorTitle, ConfigOpenFailedText);
    m_report.debug(ConfigOpenFailedDebugText);
    check_config = false;
}

template <typename Config> void ConfigLoader<Config>::get_config_section(QFile &config)
{
    const ConfigSectionResult result = extract_config_section(config, header_of(m_config));
    // A truncated section is still used when it was found; only a debug line records the cut.
    if (result.truncated)
        m_report.debug(ConfigTooLargeDebugText);
    if (result.outcome == ConfigReadOutcome::SectionFound) {
        analyze_config(result.section);
    } else {
        m_report.box(QMessageBox::Information, ConfigErrorTitle, ConfigWrongFileText);
        m_report.debug(ConfigWrongFileDebugText);
        check_config = false;
    }
    config.close();
}

template <typename Config> void ConfigLoader<Config>::analyze_config(const QString &content)
{
    QStringList refused;
    ::analyze_config(content, m_config, &refused);
    report_lines(refused);
}

template <typename Config> void ConfigLoader<Config>::get_arg(const QStringList &command_args)
{
    QStringList refused;
    apply_command_line(command_args, m_config, &refused);
    report_lines(refused);
}

template <typename Config> void ConfigLoader<Config>::report_lines(const QStringList &lines)
{
    for (const QString &line : lines)
        m_report.debug(line);
}

// These instantiations match the extern declarations, so other files link to both types without
// the member bodies.
template class ConfigLoader<KestrovaConfig>;
template class ConfigLoader<PelzanoConfig>;
